#pragma once
// The one way either program takes a unit: its lock first, then the device, then what it
// has stored, read back. The window's connection and every brk-pedal command that talks to
// a unit come through here, so neither ever opens a unit the other holds, whatever path
// it comes by. On any failure nothing is left open or held.

#include <optional>
#include <string>

#include "core/unit/sensor_settings.h"
#include "core/unit/unit_info.h"
#include "core/unit/unit_lock.h"
#include "core/unit/unit_session.h"

namespace midi_pedal {

struct UnitClaim {
    enum class Outcome {
        Taken,           // locked, open, and read back when asked to
        HeldByOther,     // another program holds the lock: heldBy says who
        NotLocked,       // no lock could be taken (no private folder, or the file failed): failure says why
        OpenFailed,      // openFailure says why
        ReadBackFailed,  // failure holds the exchange's message
    };
    Outcome outcome = Outcome::NotLocked;
    std::string heldBy;  // "the window", "brk-pedal (process 42)"
    std::string failure;
    std::optional<OpenFailure> openFailure;

    bool Taken() const { return outcome == Outcome::Taken; }
};

// What is read back once the unit is open: nothing (a command that reads later, or never),
// or the stored settings into `stored`, taking a lost MIDI settings reply as `loss` says.
struct ReadBackRequest {
    SensorArray* stored = nullptr;
    UnitSession::MidiSettingsLoss loss = UnitSession::MidiSettingsLoss::Tolerated;
};

// Takes `unit` for `holder` (UNIT_LOCK_HOLDER_WINDOW or _CLI) in the user's lock folder
// (UserLockDirectory). `lock` and `session` are the caller's, held for as long as it keeps
// the unit; whatever they held before is given up first.
UnitClaim TakeUnit(const UnitInfo& unit, const std::string& holder, UnitLock& lock, UnitSession& session,
                   ReadBackRequest readBack = {});

// The same with the lock folder given (the tests' own).
UnitClaim TakeUnitLockedIn(const std::string& lockDirectory, const UnitInfo& unit, const std::string& holder,
                           UnitLock& lock, UnitSession& session, ReadBackRequest readBack = {});

}  // namespace midi_pedal
