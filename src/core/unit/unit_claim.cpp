// Lock, open, read back: taking a unit for either program.
#include "core/unit/unit_claim.h"

#include <exception>

#include "core/util/runtime_dir.h"
#include "core/util/translation.h"

namespace midi_pedal {

UnitClaim TakeUnit(const UnitInfo& unit, const std::string& holder, UnitLock& lock, UnitSession& session,
                   ReadBackRequest readBack)
{
    // A unit with a device node is locked on it: no folder, which another user might have
    // made first, has any say then.
    if (UnitLock::LocksOnItsNode(unit))
        return TakeUnitLockedIn(std::string(), unit, holder, lock, session, readBack);
    const LockDirectory place = UserLockDirectory();
    if (!place.directory) {
        session.Close();
        lock.Release();
        UnitClaim claim;
        // TRANSLATORS: why no lock folder could be had ("/tmp/brk-midi-pedal-1000 belongs to another user").
        claim.failure = FormatText(Translate("no private folder for the unit's lock: %s"), place.problem.c_str());
        return claim;
    }
    return TakeUnitLockedIn(*place.directory, unit, holder, lock, session, readBack);
}

UnitClaim TakeUnitLockedIn(const std::string& lockDirectory, const UnitInfo& unit, const std::string& holder,
                           UnitLock& lock, UnitSession& session, ReadBackRequest readBack)
{
    // Never open while holding nothing: the device goes before the lock that guarded it.
    session.Close();
    UnitClaim claim;
    switch (lock.TryTake(lockDirectory, unit, holder)) {
    case UnitLock::Outcome::Taken:
        break;
    case UnitLock::Outcome::HeldByOther:
        claim.outcome = UnitClaim::Outcome::HeldByOther;
        claim.heldBy = lock.HolderDescription();
        return claim;
    case UnitLock::Outcome::Failed:
        claim.outcome = UnitClaim::Outcome::NotLocked;
        claim.failure = lock.Failure();
        return claim;
    case UnitLock::Outcome::NoAccess:
        // Nor can the unit be opened, most likely: its own refusal (a permission, a unit
        // gone) is the true cause to report. Should it open all the same, it is not kept.
        claim.openFailure = session.Open(unit);
        if (claim.openFailure) {
            claim.outcome = UnitClaim::Outcome::OpenFailed;
            return claim;
        }
        session.Close();
        claim.outcome = UnitClaim::Outcome::NotLocked;
        claim.failure = lock.Failure();
        return claim;
    }

    if ((claim.openFailure = session.Open(unit))) {
        lock.Release();
        claim.outcome = UnitClaim::Outcome::OpenFailed;
        return claim;
    }
    if (readBack.stored) {
        try {
            session.ReadBack(*readBack.stored, readBack.loss);
        } catch (const std::exception& e) {
            session.Close();
            lock.Release();
            claim.outcome = UnitClaim::Outcome::ReadBackFailed;
            claim.failure = e.what();
            return claim;
        }
    }
    claim.outcome = UnitClaim::Outcome::Taken;
    return claim;
}

}  // namespace midi_pedal
