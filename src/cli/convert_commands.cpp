// brk-pedal export and import: between the enciphered .mxs form and the JSON form, with
// no unit involved.
#include <iostream>
#include <stdexcept>

#include "cli/command_failure.h"
#include "cli/preset_files.h"
#include "cli/subcommands.h"
#include "core/presets/preset_json.h"
#include "core/util/translation.h"

namespace midi_pedal {

ExitStatus RunExport(const std::string& file)
{
    const PresetRecords records = ReadPresetFile(file);
    try {
        std::cout << PresetToJson(records);
    } catch (const std::invalid_argument& invalid) {
        throw CommandFailure(ExitStatus::Failure, FormatText(Translate("%s: cannot be written as JSON: %s"), file.c_str(),
                                                             invalid.what()));
    }
    return ExitStatus::Success;
}

ExitStatus RunImport(const std::string& file, const std::string& output)
{
    WritePresetFile(output, ReadJsonPresetFile(file));
    return ExitStatus::Success;
}

}  // namespace midi_pedal
