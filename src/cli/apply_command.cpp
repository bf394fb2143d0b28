// brk-pedal apply: uploads a preset, and with --permanent stores it in the unit and checks
// what the unit reports as stored.
#include <iostream>

#include "cli/command_failure.h"
#include "cli/preset_files.h"
#include "cli/subcommands.h"
#include "cli/unit_access.h"
#include "controller/error.h"
#include "controller/stored_differences.h"
#include "util/translation.h"

ExitStatus RunApply(const UnitSelector& selector, const std::string& file, bool permanent)
{
    // The file first: a bad file must not cost the unit its current configuration. A script
    // has no window to warn it of numbers the unit would store mangled.
    const PresetRecords records = ReadPresetFile(file);
    RefuseValuesOutOfRange(file, records);
    const SensorArray settings = SettingsForUpload(records);

    HeldUnit unit(selector);
    const std::string name = UnitName(unit.Info());
    try {
        unit.Session().Upload(settings);
    } catch (const Error& error) {
        // TRANSLATORS: a unit's name and what went wrong.
        throw CommandFailure(ExitStatus::Failure, FormatText(Translate("Upload to %s failed: %s"), name.c_str(),
                                                             error.GetMessage().c_str()));
    }
    if (!permanent) {
        // TRANSLATORS: the preset file, the unit's name and its serial number.
        std::cout << FormatText(Translate("Applied %s to %s %s"), file.c_str(), name.c_str(),
                                unit.Info().serial.c_str())
                  << "\n";
        return ExitStatus::Success;
    }

    try {
        unit.Session().MakePermanent();
    } catch (const Error& error) {
        // TRANSLATORS: a unit's name and what went wrong.
        throw CommandFailure(ExitStatus::Failure, FormatText(Translate("Making the settings permanent in %s failed: %s"),
                                                             name.c_str(), error.GetMessage().c_str()));
    }
    // The store command's reply only says the command arrived; what was stored is known
    // from reading it back.
    const std::string differences = StoredDifferencesLine(settings, unit.ReadStored());
    if (!differences.empty())
        throw CommandFailure(ExitStatus::Failure, differences);
    // TRANSLATORS: the preset file, the unit's name and its serial number.
    std::cout << FormatText(Translate("Applied %s to %s %s and made it permanent; the stored settings match"),
                            file.c_str(), name.c_str(), unit.Info().serial.c_str())
              << "\n";
    return ExitStatus::Success;
}
