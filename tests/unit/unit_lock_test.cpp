// The per-unit lock between the window and brk-pedal, within one process: flock refuses a
// second open file of the same unit just as it refuses another process.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "core/unit/unit_lock.h"

using namespace midi_pedal;

namespace {

// Exercises the lock that keeps two programs off one unit, with two lock objects in one process
// standing for the two programs. The fixture makes a temporary directory for each test; the tests
// take locks there on UNIT or OTHER_UNIT and check the outcome of TryTake, what a refused lock
// reports about the holder, and the text left in the lock file. The last test needs no directory,
// as it checks file names alone.
const UnitInfo UNIT{"/dev/hidraw3", "Brannick MIDI Pedal", "VP1000"};
const UnitInfo OTHER_UNIT{"/dev/hidraw4", "Brannick MIDI Pedal", "VP1001"};

class UnitLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the directory's real name over the six X characters, so the pattern must
        // be a writable array and not a pointer to a literal.
        char pattern[] = "/tmp/brk-lock-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }
    // The locks are local to the test bodies, so they are already destroyed when the directory is
    // deleted here.
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Reads through a file handle of its own, which works while the lock is held because flock
    // does not block reading. A missing file and an empty one both give an empty string.
    std::string LockFileText(const UnitInfo& unit) const
    {
        std::ifstream in(directory + "/" + UnitLockFileName(unit));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string directory;
};

TEST_F(UnitLockTest, ASecondTakerIsRefusedAndLearnsWhoHoldsTheUnit)
{
    UnitLock window;
    ASSERT_EQ(window.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    EXPECT_TRUE(window.Held());
    // The line is the holder's name, a space, the process id and a newline; for process 4242 it
    // ends in " 4242".
    EXPECT_EQ(LockFileText(UNIT), std::string(UNIT_LOCK_HOLDER_WINDOW) + " " + std::to_string(getpid()) + "\n");

    UnitLock tool;
    EXPECT_EQ(tool.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::HeldByOther);
    EXPECT_FALSE(tool.Held());
    EXPECT_EQ(tool.Holder(), UNIT_LOCK_HOLDER_WINDOW);
    EXPECT_EQ(tool.HolderPid(), static_cast<long>(getpid()));
    // The refused side did not overwrite the holder's name.
    EXPECT_EQ(LockFileText(UNIT).rfind(UNIT_LOCK_HOLDER_WINDOW, 0), 0u);
}

// Each side names the other in its messages.
TEST_F(UnitLockTest, TheRefusedSideDescribesTheHolder)
{
    UnitLock window, tool;
    ASSERT_EQ(window.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    ASSERT_EQ(tool.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::HeldByOther);
    EXPECT_EQ(tool.HolderDescription(), "the window");

    ASSERT_EQ(tool.TryTake(directory, OTHER_UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
    ASSERT_EQ(window.TryTake(directory, OTHER_UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::HeldByOther);
    // The window is described without a process number, the command line tool with one.
    EXPECT_EQ(window.HolderDescription(), "brk-pedal (process " + std::to_string(getpid()) + ")");

    // Taken, but the holder's name not yet written.
    UnitLock unnamed, refused;
    const UnitInfo third{"/dev/hidraw5", "Brannick MIDI Pedal", "VP1002"};
    ASSERT_EQ(unnamed.TryTake(directory, third, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
    // Emptying the file by its path leaves the lock in place, since flock belongs to the open file
    // and not to its content. This recreates the moment between taking the lock and writing the
    // name.
    ASSERT_EQ(truncate((directory + "/" + UnitLockFileName(third)).c_str(), 0), 0);
    ASSERT_EQ(refused.TryTake(directory, third, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::HeldByOther);
    EXPECT_EQ(refused.HolderDescription(), "another program");
}

TEST_F(UnitLockTest, ReleasingOrDestroyingTheHolderFreesTheUnit)
{
    // Declared outside the block so that its lock outlives the window's object.
    UnitLock tool;
    {
        UnitLock window;
        ASSERT_EQ(window.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
        window.Release();
        EXPECT_FALSE(window.Held());
        EXPECT_EQ(LockFileText(UNIT), "");  // no stale name for the next one refused
        ASSERT_EQ(tool.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
        EXPECT_EQ(window.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::HeldByOther);
        EXPECT_EQ(window.Holder(), UNIT_LOCK_HOLDER_CLI);
    }
    tool = UnitLock();  // moved-over empty lock: the old one is released
    // The old tool object is still alive here, so this take succeeds only if the assignment itself
    // let go of the lock.
    UnitLock window;
    EXPECT_EQ(window.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
}

TEST_F(UnitLockTest, AMovedLockStaysHeld)
{
    UnitLock first;
    ASSERT_EQ(first.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
    UnitLock moved(std::move(first));
    EXPECT_TRUE(moved.Held());
    UnitLock other;
    EXPECT_EQ(other.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::HeldByOther);
}

TEST_F(UnitLockTest, EachUnitHasALockOfItsOwn)
{
    UnitLock first, second;
    EXPECT_EQ(first.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    EXPECT_EQ(second.TryTake(directory, OTHER_UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
}

TEST_F(UnitLockTest, AMissingDirectoryIsAFailureThatNamesThePath)
{
    UnitLock lock;
    EXPECT_EQ(lock.TryTake(directory + "/gone", UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Failed);
    EXPECT_NE(lock.Failure().find(directory + "/gone/"), std::string::npos) << lock.Failure();
    EXPECT_NE(lock.Failure().find("No such file or directory"), std::string::npos) << lock.Failure();
}

TEST_F(UnitLockTest, TheLockFileIsPrivate)
{
    UnitLock lock;
    ASSERT_EQ(lock.TryTake(directory, UNIT, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
    struct stat info {};
    ASSERT_EQ(stat((directory + "/" + UnitLockFileName(UNIT)).c_str(), &info), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Keyed by serial number, by path only without one; distinct keys never share a file
// and no key leaves the directory.
TEST(UnitLockFileName, IsKeyedBySerialOrPathAndKeepsKeysApart)
{
    EXPECT_EQ(UnitLockFileName(UNIT), "unit-serial-VP1000.lock");
    EXPECT_EQ(UnitLockFileName(UnitInfo{"/dev/hidraw3", "Pedal", ""}), "unit-path-%2Fdev%2Fhidraw3.lock");

    // Keys that a careless scheme would merge: A/B with A_B if the slash became an underscore, A/B
    // with A%2FB if the percent sign were not escaped, and a serial number with a path of the same
    // text.
    const std::vector<UnitInfo> units = {
        {"p", "", "A/B"}, {"p", "", "A_B"}, {"p", "", "A%2FB"}, {"p", "", "../x"}, {"A/B", "", ""}, {"A_B", "", ""},
    };
    std::set<std::string> names;
    for (const UnitInfo& unit : units) {
        const std::string name = UnitLockFileName(unit);
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        names.insert(name);
    }
    // The set drops duplicates, so it reaches six names only if no two units share one.
    EXPECT_EQ(names.size(), units.size());
}

// The program's name as the system has it (/proc/<pid>/comm).
std::string ProgramName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A unit with a device node (here one made for the test, as root may) is locked on the node:
// two takers given different lock folders, one of them missing, still meet there, the one
// refused learns who holds it from the system, and nothing is written into any folder.
TEST_F(UnitLockTest, AUnitWithADeviceNodeIsLockedOnItWhateverFolderEachSideIsGiven)
{
    const std::string node = directory + "/hidraw9";
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << std::strerror(errno);
    const UnitInfo unit{node, "Brannick MIDI Pedal", "VP1000"};
    ASSERT_TRUE(UnitLock::LocksOnItsNode(unit));
    EXPECT_FALSE(UnitLock::LocksOnItsNode(UNIT)) << "no node at " << UNIT.path;

    UnitLock window;
    ASSERT_EQ(window.TryTake(directory + "/home-a", unit, UNIT_LOCK_HOLDER_WINDOW), UnitLock::Outcome::Taken);
    UnitLock tool;
    EXPECT_EQ(tool.TryTake(directory, unit, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::HeldByOther);
    EXPECT_EQ(tool.HolderPid(), static_cast<long>(getpid()));
    EXPECT_EQ(tool.Holder(), ProgramName());
    EXPECT_EQ(tool.HolderDescription(), ProgramName() + " (process " + std::to_string(getpid()) + ")");

    window.Release();
    EXPECT_EQ(tool.TryTake(directory + "/missing", unit, UNIT_LOCK_HOLDER_CLI), UnitLock::Outcome::Taken);
    tool.Release();
    struct stat info {};
    ASSERT_EQ(stat(node.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the node stays as it was";
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"hidraw9"});
}

}  // namespace
