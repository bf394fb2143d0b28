#pragma once
// One program at a time per unit. Two programs talking to the same unit would read each
// other's replies, so the window and brk-pedal each hold an advisory lock on the unit for as
// long as they have it open: flock on the unit's own device node (its hidraw path), which
// every process of every user meets whatever its environment says, and which nobody can
// make first; the one refused learns who holds it from /proc/locks. A unit without a device
// node (the virtual unit) is locked by a file per unit in the lock folder instead
// (core/util/runtime_dir.h), which records who holds it. The kernel drops either lock when
// its holder exits, however it exits.

#include <string>

#include "core/unit/unit_info.h"
#include "core/util/lock_file.h"

namespace midi_pedal {

// The names the two programs record in the lock file.
constexpr const char* UNIT_LOCK_HOLDER_WINDOW = "brk-midi-pedal";
constexpr const char* UNIT_LOCK_HOLDER_CLI = "brk-pedal";

// The lock file's name for a unit: keyed by its serial number, or by its path when it
// reports none; every byte outside [A-Za-z0-9.-] is %-escaped, so distinct keys never
// share a file.
std::string UnitLockFileName(const UnitInfo& unit);

class UnitLock final {
public:
    enum class Outcome {
        Taken,        // this object holds the unit now
        HeldByOther,  // another process holds it; Holder() says who
        Failed,       // the lock file could not be opened; Failure() says why
        NoAccess,     // the unit's device node could not be opened (Failure() says why): nor
                      // can the unit, and opening it says why in its own words
    };

    UnitLock() = default;  // released when destroyed; movable, not copyable

    // Whether the unit is locked on its device node, needing no lock folder.
    static bool LocksOnItsNode(const UnitInfo& unit);

    // Tries once, without waiting, to take the lock of `unit`: on its device node, or else in
    // `directory` (the lock folder), recording `holder` and this process's id there. Releases
    // whatever this object held before.
    Outcome TryTake(const std::string& directory, const UnitInfo& unit, const std::string& holder);

    // Gives the unit up; nothing happens when nothing is held.
    void Release()
    {
        file.Release();
        node.Release();
    }

    bool Held() const { return file.Held() || node.Held(); }

    // After HeldByOther: the program name the holder recorded ("" when it has not yet
    // written it), and its process id (0 when unknown).
    const std::string& Holder() const { return otherHolder; }
    long HolderPid() const { return otherPid; }
    // The holder as either program names it in a message: "the window",
    // "brk-pedal (process 4242)", or "another program" when the file names nobody yet.
    std::string HolderDescription() const;

    // After Failed or NoAccess: what went wrong, e.g. "/dev/hidraw3: Permission denied".
    const std::string& Failure() const { return onNode ? node.Failure() : file.Failure(); }

private:
    LockFile file;
    NodeLock node;
    bool onNode = false;  // the last TryTake went to the node
    std::string otherHolder;
    long otherPid = 0;
};

}  // namespace midi_pedal
