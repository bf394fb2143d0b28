// The kernel's lock on a file: what the single-instance lock and the unit locks stand on.
// A holder that dies lets go, whatever its id and whatever the file says; the file's mode
// and contents never keep anyone out.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/util/lock_file.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

class LockFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brk-lock-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        path = directory + "/instance.lock";
    }
    void TearDown() override { fs::remove_all(directory); }

    // A child process that takes the lock, says so through a pipe and waits to be killed.
    pid_t StartHolder()
    {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            LockFile lock;
            const char taken = lock.TryTake(path, "holder\n") == LockFile::Outcome::Taken ? 'y' : 'n';
            if (write(ready[1], &taken, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char taken = 0;
        EXPECT_EQ(read(ready[0], &taken, 1), 1);
        close(ready[0]);
        EXPECT_EQ(taken, 'y');
        return child;
    }

    std::string directory;
    std::string path;
};

// After kill -9 the file is left behind holding the dead holder's text; any live process
// may meanwhile carry the id written there (ids are reused). Neither keeps the next one out.
TEST_F(LockFileTest, AKilledHoldersLockIsFreeWhateverItsFileSays)
{
    const pid_t holder = StartHolder();
    LockFile next;
    ASSERT_EQ(next.TryTake(path, "next\n"), LockFile::Outcome::HeldByOther);
    EXPECT_EQ(next.OtherText(), "holder\n");

    ASSERT_EQ(kill(holder, SIGKILL), 0);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    ASSERT_TRUE(fs::exists(path)) << "left behind, as after a crash";
    // A live process given the recorded id: this one.
    std::ofstream(path, std::ios::trunc) << getpid() << "\n";

    EXPECT_EQ(next.TryTake(path, "next\n"), LockFile::Outcome::Taken);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "next\n");
}

// A file found with another mode or contents is simply locked: nothing to complain about.
TEST_F(LockFileTest, AFileOfAnyModeOrContentIsTakenAsItIs)
{
    for (const mode_t mode : {0644, 0640, 0600}) {
        SCOPED_TRACE(mode);
        fs::remove(path);
        std::ofstream(path) << "BRKMidiPedalCtrl 99999 garbage";
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        LockFile lock;
        EXPECT_EQ(lock.TryTake(path, "mine\n"), LockFile::Outcome::Taken) << lock.Failure();
        LockFile second;
        EXPECT_EQ(second.TryTake(path, "second\n"), LockFile::Outcome::HeldByOther);
        EXPECT_EQ(second.OtherText(), "mine\n");
    }
}

TEST_F(LockFileTest, ReleasingRemovesTheFileAndFreesTheLock)
{
    LockFile lock;
    ASSERT_EQ(lock.TryTake(path, "mine\n"), LockFile::Outcome::Taken);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    lock.Release();
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(fs::exists(path));
    LockFile next;
    EXPECT_EQ(next.TryTake(path, "next\n"), LockFile::Outcome::Taken);
}

// Never through a link someone put at the name.
TEST_F(LockFileTest, ALinkAtTheNameIsAFailureThatNamesThePath)
{
    const std::string target = directory + "/elsewhere";
    std::ofstream(target) << "";
    fs::create_symlink(target, path);
    LockFile lock;
    EXPECT_EQ(lock.TryTake(path, "mine\n"), LockFile::Outcome::Failed);
    EXPECT_EQ(lock.Failure(), path + ": Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_empty(target));
}

}  // namespace
