// The window and brk-pedal never talk to one unit at the same time: the window holds the
// unit's lock while it has the unit open, and waits, saying so once, while another
// program holds it. The test process takes the lock as brk-pedal would.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <filesystem>

#include "core/unit/unit_lock.h"
#include "core/unit/unit_session.h"
#include "controller_fixture.h"
#include "core/util/runtime_dir.h"

using namespace midi_pedal;

namespace {

const std::string NAME = "Brannick MIDI Pedal";

class UnitLockWindowTest : public ControllerTest {
protected:
    void AddUnits() override {}  // attached once the test holds the lock

    std::string LockDirectory() const
    {
        const midi_pedal::LockDirectory place = UserLockDirectory();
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

// A unit with a device node is locked on it (a node made for the test where the virtual unit
// says its path is): a lock folder another user made first has no say, and the window still
// waits while another process holds the node.
TEST_F(UnitLockWindowTest, AUnitWithADeviceNodeIsLockedOnItWhateverTheLockFolder)
{
    const std::string node = TestHome() + "/hidraw-window";
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << std::strerror(errno);
    const std::string squatted = TestHome() + "/squatted-locks";
    std::filesystem::create_directories(squatted);
    ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    const std::string previous = std::getenv(LOCK_DIR_VARIABLE) ? std::getenv(LOCK_DIR_VARIABLE) : "";
    setenv(LOCK_DIR_VARIABLE, squatted.c_str(), 1);

    unit = vp::AddUnit();
    vp::SetDevicePath(unit, node);
    vp::SetPermanentConfig(unit, StoredConfig());
    vp::SetPedalPresent(unit, false);
    UnitLock other;
    ASSERT_EQ(other.TryTake("", UnitSession::Enumerate().front(), UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
    std::ifstream comm("/proc/self/comm");
    std::string program;
    std::getline(comm, program);
    ASSERT_TRUE(WaitForLastMessage(
        NAME + " is in use by " + program + " (process " + std::to_string(getpid()) + "); waiting for it", 1500));
    EXPECT_EQ(vp::OpenHandles(unit), 0) << "the window opened a unit another process holds";

    other.Release();
    ASSERT_TRUE(WaitForLastMessage(NAME + " connected", 1500));
    UnitLock again;
    EXPECT_EQ(again.TryTake("", UnitSession::Enumerate().front(), UNIT_LOCK_HOLDER_CLI),
              UnitLock::Outcome::HeldByOther);
    EXPECT_EQ(again.HolderPid(), static_cast<long>(getpid()));
    EXPECT_TRUE(std::filesystem::is_empty(squatted));
    setenv(LOCK_DIR_VARIABLE, previous.c_str(), 1);
}

}  // namespace
