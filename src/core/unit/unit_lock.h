#pragma once
// One program at a time per unit. Two programs talking to the same unit would read each
// other's replies, so the window and brk-pedal each hold an advisory lock on the unit
// (flock on a file per unit in the user's lock folder, core/util/runtime_dir.h) for as long as they
// have it open. The lock file records who holds it, so the one refused can name the other.
// The kernel drops the lock when its holder exits, however it exits.

#include <string>

#include "core/unit/unit_info.h"
#include "core/util/lock_file.h"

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
    };

    UnitLock() = default;  // released when destroyed; movable, not copyable

    // Tries once, without waiting, to take the lock of `unit` in `directory` (the user's
    // lock folder) and records `holder` and this process's id in it. Releases
    // whatever this object held before.
    Outcome TryTake(const std::string& directory, const UnitInfo& unit, const std::string& holder);

    // Gives the unit up; nothing happens when nothing is held.
    void Release() { file.Release(); }

    bool Held() const { return file.Held(); }

    // After HeldByOther: the program name the holder recorded ("" when it has not yet
    // written it), and its process id (0 when unknown).
    const std::string& Holder() const { return otherHolder; }
    long HolderPid() const { return otherPid; }
    // The holder as either program names it in a message: "the window",
    // "brk-pedal (process 4242)", or "another program" when the file names nobody yet.
    std::string HolderDescription() const;

    // After Failed: what went wrong, e.g. "/run/user/1000/unit-serial-X.lock: Permission denied".
    const std::string& Failure() const { return file.Failure(); }

private:
    LockFile file;
    std::string otherHolder;
    long otherPid = 0;
};
