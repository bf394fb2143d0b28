// brk-pedal apply: uploads a preset, and with --permanent stores it in the unit and checks
// what the unit reports as stored.
#include <iostream>

#include "cli/command_failure.h"
#include "cli/preset_files.h"
#include "cli/subcommands.h"
#include "cli/unit_access.h"
#include "controller/error.h"
#include "controller/stored_differences.h"

ExitStatus RunApply(const UnitSelector& selector, const std::string& file, bool permanent)
{
    // The file first: a bad file must not cost the unit its current configuration.
    const SensorArray settings = SettingsForUpload(ReadPresetFile(file));

    HeldUnit unit(selector);
    const std::string name = UnitName(unit.Info());
    try {
        unit.Session().Upload(settings);
    } catch (const Error& error) {
        throw CommandFailure(ExitStatus::Failure, "Upload to " + name + " failed: " + error.GetMessage());
    }
    if (!permanent) {
        std::cout << "Applied " << file << " to " << name << " " << unit.Info().serial << "\n";
        return ExitStatus::Success;
    }

    try {
        unit.Session().MakePermanent();
    } catch (const Error& error) {
        throw CommandFailure(ExitStatus::Failure, "Making the settings permanent in " + name +
                                                      " failed: " + error.GetMessage());
    }
    // The store command's reply only says the command arrived; what was stored is known
    // from reading it back.
    const std::string differences = StoredDifferencesLine(settings, unit.ReadStored());
    if (!differences.empty())
        throw CommandFailure(ExitStatus::Failure, differences);
    std::cout << "Applied " << file << " to " << name << " " << unit.Info().serial
              << " and made it permanent; the stored settings match\n";
    return ExitStatus::Success;
}
