// Choosing, locking and opening a unit for brk-pedal.
#include "cli/unit_access.h"

#include <cstring>

#include "cli/command_failure.h"
#include "core/unit/error.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// Set in the read-back's copy before reading: the unit's reply is a byte, so a field that
// still holds this afterwards was never reported.
constexpr int32_t NOT_REPORTED = -1;

std::string InUseMessage(const UnitInfo& unit, const UnitLock& lock)
{
    // The window gives a unit up through its Pedal menu's "Release unit", or by closing.
    if (lock.Holder() == UNIT_LOCK_HOLDER_WINDOW)
        // TRANSLATORS: a unit's name and who holds it ("the window"); "Pedal > Release unit" is
        // the window's menu and its item, as the window's own translation names them.
        return FormatText(Translate("%s is in use by %s; close it or choose Pedal > Release unit in it"),
                          UnitName(unit).c_str(), lock.HolderDescription().c_str());
    // TRANSLATORS: a unit's name and who holds it: "brk-pedal (process 42)".
    return FormatText(Translate("%s is in use by %s"), UnitName(unit).c_str(), lock.HolderDescription().c_str());
}

}  // namespace

std::string UnitName(const UnitInfo& unit)
{
    return unit.product.empty() ? Translate("The unit") : unit.product;
}

std::string UnitLine(const UnitInfo& unit)
{
    return unit.serial + "\t" + unit.product + "\t" + unit.path;
}

UnitInfo ChooseUnit(const std::vector<UnitInfo>& units, const std::optional<std::string>& selector)
{
    if (units.empty())
        throw CommandFailure(ExitStatus::NoUnit, Translate("No unit attached"));
    if (selector) {
        for (const UnitInfo& unit : units)
            if ((!unit.serial.empty() && unit.serial == *selector) || unit.path == *selector)
                return unit;
        throw CommandFailure(ExitStatus::NoUnit,
                             FormatText(Translate("No attached unit has the serial number or path %s"), selector->c_str()));
    }
    if (units.size() == 1)
        return units.front();
    // TRANSLATORS: how many units are attached (always 2 or more); the option stays as it is.
    std::string message =
        FormatText(Translate("%zu units are attached; choose one with --unit SERIAL|PATH:"), units.size());
    for (const UnitInfo& unit : units)
        message += "\n" + UnitLine(unit);
    throw CommandFailure(ExitStatus::Usage, message);
}

HeldUnit::HeldUnit(const std::optional<std::string>& selector) : info(ChooseUnit(UnitSession::Enumerate(), selector))
{
    // The same routine as the window's: whatever this process's environment, both look for
    // the lock in the same place, and neither opens a unit without it.
    const UnitClaim claim = TakeUnit(info, UNIT_LOCK_HOLDER_CLI, lock, session);
    switch (claim.outcome) {
    case UnitClaim::Outcome::Taken:
        return;
    case UnitClaim::Outcome::HeldByOther:
        throw CommandFailure(ExitStatus::UnitInUse, InUseMessage(info, lock));
    case UnitClaim::Outcome::NotLocked:
        throw CommandFailure(ExitStatus::Failure, FormatText(Translate("Cannot lock the unit: %s"), claim.failure.c_str()));
    case UnitClaim::Outcome::OpenFailed:
    case UnitClaim::Outcome::ReadBackFailed:
        break;
    }
    const OpenFailure failure = claim.openFailure.value_or(OpenFailure{});
    const char* why = failure.error ? std::strerror(failure.error) : Translate("unknown error");
    // TRANSLATORS: a unit's name, its path and why it could not be opened; "Permissions on
    // Linux" is a section of the (English) README named after it.
    throw CommandFailure(
        ExitStatus::Failure,
        failure.permissionDenied
            ? FormatText(Translate("%s (%s) could not be opened: %s; install the udev rule (brk-pedal udev-rule) "
                                   "or see \"Permissions on Linux\" in the README"),
                         UnitName(info).c_str(), info.path.c_str(), why)
            : FormatText(Translate("%s (%s) could not be opened: %s"), UnitName(info).c_str(), info.path.c_str(), why));
}

SensorArray HeldUnit::ReadStored()
{
    SensorArray stored{};
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        SensorSettings& settings = stored[static_cast<std::size_t>(s)];
        settings = DefaultSensorSettings(s);
        settings.midiChannel = NOT_REPORTED;
    }
    try {
        session.ReadBack(stored);
    } catch (const Error& error) {
        // TRANSLATORS: a unit's name and what went wrong.
        throw CommandFailure(ExitStatus::Failure, FormatText(Translate("Reading the stored settings of %s failed: %s"),
                                                             UnitName(info).c_str(), error.GetMessage().c_str()));
    }
    for (const SensorSettings& settings : stored)
        if (settings.active && settings.midiChannel == NOT_REPORTED)
            throw CommandFailure(ExitStatus::Failure,
                                 FormatText(Translate("Reading the stored settings of %s failed: no MIDI settings came"),
                                            UnitName(info).c_str()));
    return stored;
}

}  // namespace midi_pedal
