// Choosing the private folder of the locks and the handoff socket: under the home directory,
// whatever XDG_RUNTIME_DIR and TMPDIR say, and a fallback in the temporary folder that is
// refused, with the reason, when someone else could have prepared it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/util/runtime_dir.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

// An owner the tests run as never is (they run as root, for whom no permission is denied:
// ownership is what the checks look at).
constexpr uid_t OTHER_UID = 65534;
constexpr const char* HOST = "stage-pc";

class LockDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brk-lock-dir-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        home = root + "/home";
        passwordHome = root + "/passwd-home";
        temp = root + "/tmp";
        for (const std::string& dir : {home, passwordHome, temp})
            fs::create_directory(dir);
        chmod(temp.c_str(), 01777);
    }
    void TearDown() override { fs::remove_all(root); }

    static std::string UnderHome(const std::string& dir)
    {
        return dir + "/.local/state/brk-midi-pedal/runtime-stage-pc";
    }
    std::string Fallback() const { return temp + "/brk-midi-pedal-" + std::to_string(uid); }

    LockDirectory Choose(const std::string& fromEnvironment) const
    {
        return ChooseLockDirectory(fromEnvironment, passwordHome, uid, HOST, temp);
    }

    static mode_t Mode(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode;
    }

    const uid_t uid = getuid();
    std::string root, home, passwordHome, temp;
};

// The environment's runtime and temporary folders play no part: a process started by cron
// or a hook finds what the desktop's found.
TEST_F(LockDirectoryTest, DependsOnTheHomeAloneNotOnTheRuntimeOrTemporaryFolder)
{
    const char* previousRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = previousRuntime ? previousRuntime : "";
    for (const char* runtime : {"", "/run/user/somewhere", "relative"}) {
        SCOPED_TRACE(runtime);
        setenv("XDG_RUNTIME_DIR", runtime, 1);
        setenv("TMPDIR", temp.c_str(), 1);
        const LockDirectory chosen = Choose(home);
        EXPECT_EQ(chosen.directory, UnderHome(home));
        EXPECT_EQ(chosen.problem, "");
        EXPECT_EQ(Mode(UnderHome(home)), S_IFDIR | 0700);
    }
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(Fallback()));
    // Found again as made, with what it holds.
    fs::create_directory(UnderHome(home) + "/kept");
    EXPECT_EQ(Choose(home + "//").directory, UnderHome(home));
    EXPECT_TRUE(fs::exists(UnderHome(home) + "/kept"));
}

// HOME unset (a udev or system hook), or not the user's: the password database's home.
TEST_F(LockDirectoryTest, WithoutAUsableHomeVariableThePasswordDatabasesHomeIsUsed)
{
    const std::string othersHome = root + "/others";
    fs::create_directory(othersHome);
    ASSERT_EQ(chown(othersHome.c_str(), OTHER_UID, -1), 0);
    for (const std::string& variable : {std::string(), std::string("relative/home"), root + "/missing", othersHome}) {
        SCOPED_TRACE(variable);
        EXPECT_EQ(Choose(variable).directory, UnderHome(passwordHome));
    }
    EXPECT_FALSE(fs::exists(UnderHome(othersHome)));
}

// The last folder holds the locks: someone's link or a folder open to others there is not
// used, and the search goes on rather than repairing it.
TEST_F(LockDirectoryTest, ALockFolderThatIsNotPrivateIsPassedOver)
{
    struct Case {
        const char* name;
        void (*prepare)(const std::string& lockFolder, const std::string& root);
    };
    const Case cases[] = {
        {"open to others", [](const std::string& dir, const std::string&) { chmod(dir.c_str(), 0777); }},
        {"someone else's",
         [](const std::string& dir, const std::string&) { ASSERT_EQ(chown(dir.c_str(), OTHER_UID, -1), 0); }},
        {"a link to a private folder",
         [](const std::string& dir, const std::string& root) {
             fs::remove(dir);
             fs::create_directory(root + "/decoy");
             chmod((root + "/decoy").c_str(), 0700);
             fs::create_directory_symlink(root + "/decoy", dir);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home + "/.local");
        fs::remove_all(root + "/decoy");
        ASSERT_EQ(Choose(home).directory, UnderHome(home));
        c.prepare(UnderHome(home), root);
        const mode_t before = Mode(UnderHome(home));
        EXPECT_EQ(Choose(home).directory, UnderHome(passwordHome));
        EXPECT_EQ(Mode(UnderHome(home)), before);
    }
}

// No home at all: the fallback in the temporary folder, made private.
TEST_F(LockDirectoryTest, WithoutAnyHomeTheFallbackIsAPrivateFolderInTheTemporaryOne)
{
    const LockDirectory chosen = ChooseLockDirectory("", root + "/nonexistent", uid, HOST, temp);
    EXPECT_EQ(chosen.directory, Fallback());
    EXPECT_EQ(Mode(Fallback()), S_IFDIR | 0700);
}

// A fallback someone else made first is never used and never skipped in silence: there is
// no folder, and the reason says whose it is.
TEST_F(LockDirectoryTest, AFallbackSomeoneElsePreparedIsRefusedWithTheReason)
{
    const struct {
        const char* name;
        void (*prepare)(const std::string& fallback, const std::string& root);
        const char* problem;
    } cases[] = {
        {"another user's",
         [](const std::string& fallback, const std::string&) {
             fs::create_directory(fallback);
             chmod(fallback.c_str(), 0700);
             ASSERT_EQ(chown(fallback.c_str(), OTHER_UID, -1), 0);
         },
         " belongs to another user"},
        {"open to others",
         [](const std::string& fallback, const std::string&) {
             fs::create_directory(fallback);
             chmod(fallback.c_str(), 0777);
         },
         " is not a private folder"},
        {"a link to a private folder",
         [](const std::string& fallback, const std::string& root) {
             fs::create_directory(root + "/decoy");
             chmod((root + "/decoy").c_str(), 0700);
             fs::create_directory_symlink(root + "/decoy", fallback);
         },
         " is not a private folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Fallback());
        fs::remove_all(root + "/decoy");
        c.prepare(Fallback(), root);
        const LockDirectory chosen = ChooseLockDirectory("", root + "/nonexistent", uid, HOST, temp);
        EXPECT_EQ(chosen.directory, std::nullopt);
        EXPECT_EQ(chosen.problem, Fallback() + c.problem);
    }
}

// Squatting the fallback changes nothing while the home can hold the folder.
TEST_F(LockDirectoryTest, ASquattedFallbackDoesNotMatterWithAHome)
{
    fs::create_directory(Fallback());
    ASSERT_EQ(chown(Fallback().c_str(), OTHER_UID, -1), 0);
    EXPECT_EQ(Choose(home).directory, UnderHome(home));
    EXPECT_EQ(ChooseLockDirectory("", passwordHome, uid, HOST, temp).directory, UnderHome(passwordHome));
}

// A host's folder is its own (a shared home holds one per machine), and no host name
// leaves the folder.
TEST_F(LockDirectoryTest, EachHostHasAFolderOfItsOwn)
{
    const std::string state = home + "/.local/state/brk-midi-pedal/";
    EXPECT_EQ(ChooseLockDirectory(home, "", uid, "a", temp).directory, state + "runtime-a");
    EXPECT_EQ(ChooseLockDirectory(home, "", uid, "../b/c", temp).directory, state + "runtime-_._b_c");
    EXPECT_EQ(ChooseLockDirectory(home, "", uid, "", temp).directory, state + "runtime-localhost");
}

TEST(RuntimeDir, SocketAddressLength)
{
    EXPECT_TRUE(FitsSocketAddress("/run/user/1000/BRKMidiPedalCtrl-someone.socket"));
    EXPECT_TRUE(FitsSocketAddress("/" + std::string(106, 'a')));
    EXPECT_FALSE(FitsSocketAddress("/" + std::string(107, 'a')));
}

}  // namespace
