// Choosing, locking and opening a unit for brk-pedal.
#include "cli/unit_access.h"

#include <cstring>

#include "util/runtime_dir.h"
#include "cli/command_failure.h"
#include "controller/error.h"

namespace {

// Set in the read-back's copy before reading: the unit's reply is a byte, so a field that
// still holds this afterwards was never reported.
constexpr int32_t NOT_REPORTED = -1;

std::string InUseMessage(const UnitInfo& unit, const UnitLock& lock)
{
    std::string message = UnitName(unit) + " is in use by " + lock.HolderDescription();
    // The window gives a unit up through its Pedal menu, or by closing.
    if (lock.Holder() == UNIT_LOCK_HOLDER_WINDOW)
        message += "; close it or use the window's Pedal menu";
    return message;
}

}  // namespace

std::string UnitName(const UnitInfo& unit)
{
    return unit.product.empty() ? "The unit" : unit.product;
}

std::string UnitLine(const UnitInfo& unit)
{
    return unit.serial + "\t" + unit.product + "\t" + unit.path;
}

UnitInfo ChooseUnit(const std::vector<UnitInfo>& units, const std::optional<std::string>& selector)
{
    if (units.empty())
        throw CommandFailure(ExitStatus::NoUnit, "No unit attached");
    if (selector) {
        for (const UnitInfo& unit : units)
            if ((!unit.serial.empty() && unit.serial == *selector) || unit.path == *selector)
                return unit;
        throw CommandFailure(ExitStatus::NoUnit, "No attached unit has the serial number or path " + *selector);
    }
    if (units.size() == 1)
        return units.front();
    std::string message = std::to_string(units.size()) + " units are attached; choose one with --unit SERIAL|PATH:";
    for (const UnitInfo& unit : units)
        message += "\n" + UnitLine(unit);
    throw CommandFailure(ExitStatus::Usage, message);
}

HeldUnit::HeldUnit(const std::optional<std::string>& selector) : info(ChooseUnit(UnitSession::Enumerate(), selector))
{
    const std::optional<std::string> directory = PrivateRuntimeDirectory();
    if (!directory)
        throw CommandFailure(ExitStatus::Failure,
                             "No private runtime directory for the unit's lock (XDG_RUNTIME_DIR, or TMPDIR or /tmp)");
    switch (lock.TryTake(*directory, info, UNIT_LOCK_HOLDER_CLI)) {
    case UnitLock::Outcome::Taken:
        break;
    case UnitLock::Outcome::HeldByOther:
        throw CommandFailure(ExitStatus::UnitInUse, InUseMessage(info, lock));
    case UnitLock::Outcome::Failed:
        throw CommandFailure(ExitStatus::Failure, "Cannot lock the unit: " + lock.Failure());
    }

    if (const std::optional<OpenFailure> failure = session.Open(info)) {
        std::string message = UnitName(info) + " (" + info.path + ") could not be opened: " +
                              (failure->error ? std::strerror(failure->error) : "unknown error");
        if (failure->permissionDenied)
            message += "; install the udev rule (brk-pedal udev-rule) or see \"Permissions on Linux\" in the README";
        throw CommandFailure(ExitStatus::Failure, message);
    }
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
        throw CommandFailure(ExitStatus::Failure, "Reading the stored settings of " + UnitName(info) +
                                                      " failed: " + error.GetMessage());
    }
    for (const SensorSettings& settings : stored)
        if (settings.active && settings.midiChannel == NOT_REPORTED)
            throw CommandFailure(ExitStatus::Failure,
                                 "Reading the stored settings of " + UnitName(info) + " failed: no MIDI settings came");
    return stored;
}
