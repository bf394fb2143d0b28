// brk-pedal show: the settings stored in the unit, read back, as the window names them.
#include <iostream>
#include <stdexcept>

#include "cli/command_failure.h"
#include "cli/preset_files.h"
#include "cli/subcommands.h"
#include "cli/unit_access.h"
#include "core/unit/setting_text.h"
#include "core/presets/preset_json.h"
#include "core/util/translation.h"

namespace midi_pedal {

ExitStatus RunShow(const UnitSelector& selector, bool json)
{
    HeldUnit unit(selector);
    const SensorArray stored = unit.ReadStored();
    if (json) {
        // The same document as a JSON preset, so that it can be applied again as it is.
        try {
            std::cout << PresetToJson(RecordsFromSettings(stored));
        } catch (const std::invalid_argument& invalid) {
            // TRANSLATORS: a unit's name and the setting's problem.
            throw CommandFailure(ExitStatus::Failure, FormatText(Translate("%s reports a setting out of range: %s"),
                                                                 UnitName(unit.Info()).c_str(), invalid.what()));
        }
        return ExitStatus::Success;
    }
    for (const SensorSettings& settings : stored)
        for (const SettingText& text : SettingTexts(settings))
            std::cout << text.label << " " << text.value << "\n";
    return ExitStatus::Success;
}

}  // namespace midi_pedal
