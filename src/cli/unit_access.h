#pragma once
// Finding the unit a command is about, and holding it: the unit's lock first, then the
// open device, both given up when the object goes. Failures throw CommandFailure with
// the exit status scripts act on.

#include <optional>
#include <string>
#include <vector>

#include "core/unit/unit_claim.h"
#include "core/unit/unit_info.h"
#include "core/unit/unit_lock.h"
#include "core/unit/unit_session.h"

namespace midi_pedal {

// The unit named by `selector` (a serial number or a path, as `list` shows them), or the
// only one attached when there is no selector. None attached, or none matching: NoUnit.
// Several and no selector: Usage, with the list.
UnitInfo ChooseUnit(const std::vector<UnitInfo>& units, const std::optional<std::string>& selector);

// How the unit is called in messages: its product string, or "The unit" without one.
std::string UnitName(const UnitInfo& unit);

// The line `list` prints for a unit: serial number, product string and path, tab-separated.
std::string UnitLine(const UnitInfo& unit);

class HeldUnit final {
public:
    // Chooses the unit among those attached, takes its lock and opens it.
    explicit HeldUnit(const std::optional<std::string>& selector);
    HeldUnit(const HeldUnit&) = delete;
    HeldUnit& operator=(const HeldUnit&) = delete;

    const UnitInfo& Info() const { return info; }
    UnitSession& Session() { return session; }

    // What the unit has stored, read back. Unlike the window, which keeps what it had when
    // the MIDI settings do not come, this fails: a backup or a check must not report
    // settings the unit never sent.
    SensorArray ReadStored();

private:
    UnitInfo info;
    UnitLock lock;  // taken before the device is opened, released after it is closed
    UnitSession session;
};

}  // namespace midi_pedal
