// brk-pedal backup: the unit's stored settings written as a preset file.
#include <iostream>

#include "cli/preset_files.h"
#include "cli/subcommands.h"
#include "cli/unit_access.h"

namespace midi_pedal {

ExitStatus RunBackup(const UnitSelector& selector, const std::string& file)
{
    PresetRecords records{};
    {
        // The unit is given up before the file is written: a slow disk keeps nobody waiting.
        HeldUnit unit(selector);
        records = RecordsFromSettings(unit.ReadStored());
    }
    WritePresetFile(file, records);
    return ExitStatus::Success;
}

}  // namespace midi_pedal
