// Writes seed inputs for the JSON preset fuzzer into the directory given as argument: the
// documents of a few presets, one of a later version, and a few that are refused.
#include <cstdio>
#include <string>
#include <vector>

#include "core/presets/preset_json.h"

using namespace midi_pedal;

namespace {

bool WriteFile(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

std::string Document(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return PresetToJson(records);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string defaults = Document(DefaultPresetRecord(0));
    std::string newer = defaults;
    newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 2");
    const std::vector<std::string> seeds = {
        defaults,
        Document(PresetRecord{15, 127, 127, 4, 1, {254, 254, 254, 254, 254, 254, 254, 254}}),
        Document(PresetRecord{4, 74, 3, 3, 1, {200, 40, 10, 240, 5, 250, 30, 60}}),
        newer,
        R"({"format": "brk-midi-pedal-preset", "version": 1, "midiChannel": 17})",
        R"({"format": "brk-midi-pedal-preset", "version": 1, "midiMessage": "Pitch Bend"})",
        "[1, 2, 3]",
    };
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (!WriteFile(std::string(argv[1]) + "/seed-" + std::to_string(i) + ".json", seeds[i]))
            return 1;
    return 0;
}
