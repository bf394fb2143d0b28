// The window and brk-pedal never talk to one unit at the same time: the window holds the
// unit's lock while it has the unit open, and waits, saying so once, while another
// program holds it. The test process takes the lock as brk-pedal would.
#include <unistd.h>

#include <filesystem>

#include "core/unit/unit_lock.h"
#include "core/unit/unit_session.h"
#include "controller_fixture.h"
#include "core/util/runtime_dir.h"

namespace {

const std::string NAME = "Brannick MIDI Pedal";

class UnitLockWindowTest : public ControllerTest {
protected:
    void AddUnits() override {}  // attached once the test holds the lock

    std::string LockDirectory() const
    {
        const ::LockDirectory place = UserLockDirectory();
        EXPECT_TRUE(place.directory) << place.problem;
        return place.directory.value_or("");
    }
};

TEST_F(UnitLockWindowTest, AUnitHeldByAnotherProgramIsWaitedForAndToldOnce)
{
    unit = vp::AddUnit();
    vp::SetPermanentConfig(unit, StoredConfig());
    vp::SetPedalPresent(unit, false);
    UnitLock other;
    ASSERT_EQ(other.TryTake(LockDirectory(), UnitSession::Enumerate().front(), UNIT_LOCK_HOLDER_CLI),
              UnitLock::Outcome::Taken);

    const std::string inUse =
        NAME + " is in use by brk-pedal (process " + std::to_string(getpid()) + "); waiting for it";
    ASSERT_TRUE(WaitForLastMessage(inUse, 1500));
    const std::size_t told = Messages().size();
    RunEventLoopFor(2200);  // two more attempts
    EXPECT_EQ(Messages().size(), told) << Messages().back();
    EXPECT_EQ(vp::OpenHandles(unit), 0) << "the window opened a unit another program holds";

    other.Release();
    ASSERT_TRUE(WaitForLastMessage(NAME + " connected", 1500));

    // Now the window holds it.
    UnitLock again;
    EXPECT_EQ(again.TryTake(LockDirectory(), UnitSession::Enumerate().front(), UNIT_LOCK_HOLDER_CLI),
              UnitLock::Outcome::HeldByOther);
    EXPECT_EQ(again.HolderDescription(), "the window");

    // And lets go when the unit goes.
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", 1000));
    Probe().WaitForUnit();
    vp::Replug(unit);
    EXPECT_EQ(again.TryTake(LockDirectory(), UnitSession::Enumerate().front(), UNIT_LOCK_HOLDER_CLI),
              UnitLock::Outcome::Taken);
    again.Release();
}

// A lock that cannot be taken at all (here its file's name is taken by a folder) is no
// licence to open the unit: the window says why and keeps away, as brk-pedal does.
TEST_F(UnitLockWindowTest, AUnitWhoseLockCannotBeTakenIsNeverOpened)
{
    unit = vp::AddUnit();
    vp::SetPermanentConfig(unit, StoredConfig());
    vp::SetPedalPresent(unit, false);
    const std::string lockPath = LockDirectory() + "/" + UnitLockFileName(UnitSession::Enumerate().front());
    ASSERT_TRUE(std::filesystem::create_directory(lockPath));

    ASSERT_TRUE(WaitForLastMessage("Error communicating with " + NAME + ": " + lockPath + ": Is a directory", 1500));
    RunEventLoopFor(1200);  // another attempt
    EXPECT_EQ(vp::OpenHandles(unit), 0) << "the window opened a unit it holds no lock on";
    EXPECT_EQ(vp::History(unit).size(), 0u);

    std::filesystem::remove(lockPath);
    ASSERT_TRUE(WaitForLastMessage(NAME + " connected", 1500));
}

}  // namespace
