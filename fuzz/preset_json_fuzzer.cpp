// Fuzzes the JSON preset reader: any text is either refused with a reason or gives records
// that every control can show, and that write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/presets/preset_json.h"

using namespace midi_pedal;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const JsonPresetResult read = PresetFromJson(std::string(reinterpret_cast<const char*>(data), size));
    if (read.status != PresetStatus::ok) {
        Check(!read.problem.empty());
        return 0;
    }
    for (const PresetRecord& record : read.records)
        Check(ValidatePresetRecord(record).empty());
    // Accepted records are written without complaint and read back as they were.
    const JsonPresetResult again = PresetFromJson(PresetToJson(read.records));
    Check(again.status == PresetStatus::ok && again.records == read.records);
    return 0;
}
