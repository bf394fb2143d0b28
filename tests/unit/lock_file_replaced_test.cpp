// A lock file removed and made again by another process between our open and our flock:
// the lock taken is on a file that no longer has the name, and holds nobody off. TryTake
// must see that the name leads to another file now, and take the lock afresh on that one.
//
// The race is made certain by standing in for flock(2) in this program: before the real call
// it lets another process replace the file, as many times as the case says.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/util/lock_file.h"

using namespace midi_pedal;

namespace {

std::string replacedPath;     // the lock file the stand-in replaces before it locks
int replacementsLeft = 0;     // how many more times it does
int replacementsDone = 0;

// Another process removes the file at `path` and makes a new one under the same name.
void ReplaceInAnotherProcess(const std::string& path)
{
    const pid_t child = fork();
    if (child == 0) {
        unlink(path.c_str());
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process could not replace the file";
}

bool IsReplacedFile(int fd)
{
    struct stat opened {};
    struct stat named {};
    // The file opened is the one at the name (it has not been replaced yet).
    return !replacedPath.empty() && fstat(fd, &opened) == 0 && stat(replacedPath.c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

}  // namespace

// The stand-in for the C library's flock: the real call, after the replacement the case asks for.
extern "C" int flock(int fd, int operation) noexcept
{
    if ((operation & LOCK_EX) && replacementsLeft > 0 && IsReplacedFile(fd)) {
        --replacementsLeft;
        ++replacementsDone;
        ReplaceInAnotherProcess(replacedPath);
    }
    return static_cast<int>(syscall(SYS_flock, fd, operation));
}

namespace {

namespace fs = std::filesystem;

struct ReplacedCase {
    const char* name;
    int replacements;
    LockFile::Outcome outcome;
};

void PrintTo(const ReplacedCase& c, std::ostream* out) { *out << c.name; }

class ReplacedLockFileTest : public ::testing::TestWithParam<ReplacedCase> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brk-lock-replaced-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        path = directory + "/unit.lock";
        replacedPath = path;
        replacementsDone = 0;
    }
    void TearDown() override
    {
        replacedPath.clear();
        replacementsLeft = 0;
        fs::remove_all(directory);
    }

    std::string directory;
    std::string path;
};

TEST_P(ReplacedLockFileTest, TheLockIsOnTheFileAtTheNameOrNotTakenAtAll)
{
    replacementsLeft = GetParam().replacements;
    LockFile lock;
    const LockFile::Outcome outcome = lock.TryTake(path, "brk-midi-pedal 4242");
    ASSERT_GE(replacementsDone, 1) << "the race was not made";
    ASSERT_EQ(outcome, GetParam().outcome) << lock.Failure();
    if (outcome != LockFile::Outcome::Taken) {
        EXPECT_FALSE(lock.Held());
        EXPECT_NE(lock.Failure().find("keeps being replaced"), std::string::npos) << lock.Failure();
        return;
    }
    EXPECT_TRUE(lock.Held());
    // Whoever comes next, by the name, is held off.
    const int other = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(syscall(SYS_flock, other, LOCK_EX | LOCK_NB), 0) << "the lock is on a file no longer at the name";
    EXPECT_EQ(errno, EWOULDBLOCK);
    close(other);
    // And the holder's name is in the file at the name.
    std::ifstream named(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(named), {}), "brk-midi-pedal 4242");
}

INSTANTIATE_TEST_SUITE_P(
    Races, ReplacedLockFileTest,
    ::testing::Values(ReplacedCase{"ReplacedOnce", 1, LockFile::Outcome::Taken},
                      ReplacedCase{"ReplacedThreeTimes", 3, LockFile::Outcome::Taken},
                      ReplacedCase{"ReplacedAtEveryAttempt", 1000, LockFile::Outcome::Failed}),
    [](const ::testing::TestParamInfo<ReplacedCase>& info) { return std::string(info.param.name); });

}  // namespace
