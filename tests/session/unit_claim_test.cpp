// Taking a unit: when it fails to open after its lock was taken, the lock is let go with the
// device, so that another program (or the next attempt) can have the unit.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/unit/unit_claim.h"
#include "core/unit/unit_lock.h"
#include "core/unit/unit_session.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace vp = virtual_pedal;

struct FailedClaimCase {
    const char* name;
    // Takes the unit's number as an argument because the cases are built before SetUp has added
    // any unit; a lambda fits here only while it captures nothing.
    void (*fault)(int unit);
    UnitClaim::Outcome outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the struct's own namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const FailedClaimCase& c, std::ostream* out) { *out << c.name; }

class FailedClaimTest : public ::testing::TestWithParam<FailedClaimCase> {
protected:
    void SetUp() override
    {
        vp::Reset();
        unit = vp::AddUnit();
        vp::SetPedalPresent(unit, false);
        // A writable array, not a pointer to a literal, since mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/brk-unit-claim-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        lockDirectory = pattern;
    }
    void TearDown() override
    {
        vp::Reset();
        std::error_code ignored;
        // The error_code overload reports a failed removal there instead of throwing out of the
        // teardown.
        std::filesystem::remove_all(lockDirectory, ignored);
    }

    int unit = -1;
    std::string lockDirectory;
};

TEST_P(FailedClaimTest, TheLockIsLetGoWithTheDevice)
{
    const UnitInfo info = UnitSession::Enumerate().front();
    // Set only after the enumeration, so the claim starts from a unit found while it had no fault.
    GetParam().fault(unit);
    UnitLock lock;
    UnitSession session;
    SensorArray stored{};
    const UnitClaim claim =
        TakeUnitLockedIn(lockDirectory, info, UNIT_LOCK_HOLDER_WINDOW, lock, session, ReadBackRequest{&stored});
    EXPECT_EQ(claim.outcome, GetParam().outcome);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    EXPECT_FALSE(lock.Held()) << "the lock is kept on a unit that is not open";

    // Another program may have the unit now.
    UnitLock other;
    // Held() is only the first lock object's own account; a second object taking the same unit in
    // the same folder confirms it.
    EXPECT_EQ(other.TryTake(lockDirectory, info, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
}

// Both errors, EACCES and EIO, must end in the same outcome, OpenFailed. The names become test
// name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedClaimTest,
    ::testing::Values(FailedClaimCase{"OpenRefused", [](int u) { vp::SetOpenError(u, EACCES); },
                                      UnitClaim::Outcome::OpenFailed},
                      FailedClaimCase{"OpenFailsOtherwise", [](int u) { vp::SetOpenError(u, EIO); },
                                      UnitClaim::Outcome::OpenFailed}),
    [](const ::testing::TestParamInfo<FailedClaimCase>& info) { return std::string(info.param.name); });

}  // namespace
