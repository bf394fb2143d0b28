// Choosing the private directory of the single-instance lock and handoff socket: the
// session's runtime directory when it is the user's own, otherwise a private directory
// in the temporary directory, refused when someone else could have prepared it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "util/runtime_dir.h"

namespace {

namespace fs = std::filesystem;

// An owner the tests run as never is (they run as root, for whom no permission is denied:
// ownership is what the checks look at).
constexpr uid_t OTHER_UID = 65534;

class RuntimeDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brk-runtime-dir-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        runtime = root + "/runtime";
        temp = root + "/tmp";
        fs::create_directory(runtime);
        fs::create_directory(temp);
        chmod(runtime.c_str(), 0700);
        chmod(temp.c_str(), 01777);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Fallback() const { return temp + "/brk-midi-pedal-" + std::to_string(uid); }

    static mode_t Mode(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode;
    }

    const uid_t uid = getuid();
    std::string root, runtime, temp;
};

TEST_F(RuntimeDirTest, TakesThePrivateRuntimeDirectory)
{
    EXPECT_EQ(ChoosePrivateDirectory(runtime, temp, uid), runtime);
    EXPECT_EQ(ChoosePrivateDirectory(runtime + "/", temp, uid), runtime);
    EXPECT_FALSE(fs::exists(Fallback()));
}

TEST_F(RuntimeDirTest, FallsBackToANewPrivateDirectory)
{
    struct Case {
        const char* name;
        std::string runtimeDir;
        void (*prepare)(const std::string& runtimeDir);
    };
    const Case cases[] = {
        {"unset", "", nullptr},
        {"relative", "runtime", nullptr},
        {"missing", runtime + "/missing", nullptr},
        {"open to others", runtime, [](const std::string& dir) { chmod(dir.c_str(), 0755); }},
        {"someone else's", runtime, [](const std::string& dir) { ASSERT_EQ(chown(dir.c_str(), OTHER_UID, -1), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Fallback());
        if (c.prepare)
            c.prepare(c.runtimeDir);
        EXPECT_EQ(ChoosePrivateDirectory(c.runtimeDir, temp, uid), Fallback());
        EXPECT_EQ(Mode(Fallback()), S_IFDIR | 0700);
        chmod(runtime.c_str(), 0700);
        ASSERT_EQ(chown(runtime.c_str(), uid, -1), 0);
    }
}

TEST_F(RuntimeDirTest, ReusesItsOwnFallbackDirectory)
{
    ASSERT_EQ(ChoosePrivateDirectory("", temp, uid), Fallback());
    const std::string marker = Fallback() + "/kept";
    fs::create_directory(marker);
    EXPECT_EQ(ChoosePrivateDirectory("", temp + "//", uid), Fallback());
    EXPECT_TRUE(fs::exists(marker));
}

TEST_F(RuntimeDirTest, RefusesAFallbackSomeoneElseCouldHavePrepared)
{
    const std::string elsewhere = root + "/elsewhere";
    struct Case {
        const char* name;
        void (*prepare)(const std::string& fallback, const std::string& elsewhere);
    };
    const Case cases[] = {
        {"open to others",
         [](const std::string& fallback, const std::string&) {
             fs::create_directory(fallback);
             chmod(fallback.c_str(), 0777);
         }},
        {"group may enter",
         [](const std::string& fallback, const std::string&) {
             fs::create_directory(fallback);
             chmod(fallback.c_str(), 0710);
         }},
        {"someone else's",
         [](const std::string& fallback, const std::string&) {
             fs::create_directory(fallback);
             chmod(fallback.c_str(), 0700);
             ASSERT_EQ(chown(fallback.c_str(), OTHER_UID, -1), 0);
         }},
        {"link to a private directory",
         [](const std::string& fallback, const std::string& target) {
             fs::create_directory(target);
             chmod(target.c_str(), 0700);
             fs::create_directory_symlink(target, fallback);
         }},
        {"a file", [](const std::string& fallback, const std::string&) { std::fclose(std::fopen(fallback.c_str(), "w")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Fallback());
        fs::remove_all(elsewhere);
        c.prepare(Fallback(), elsewhere);
        const mode_t before = Mode(Fallback());
        EXPECT_EQ(ChoosePrivateDirectory("", temp, uid), std::nullopt);
        // Refused as found: nothing is repaired or replaced.
        EXPECT_EQ(Mode(Fallback()), before);
    }
}

TEST(RuntimeDir, SocketAddressLength)
{
    EXPECT_TRUE(FitsSocketAddress("/run/user/1000/BRKMidiPedalCtrl-someone.socket"));
    EXPECT_TRUE(FitsSocketAddress("/" + std::string(106, 'a')));
    EXPECT_FALSE(FitsSocketAddress("/" + std::string(107, 'a')));
}

// The handoff's socket must fit a socket address (108 bytes with its NUL).
TEST_F(RuntimeDirTest, HandoffDirectoryIsTheFirstPrivateOneTheSocketFitsIn)
{
    const std::string socketName = "BRKMidiPedalCtrl-user.socket";
    EXPECT_EQ(ChooseHandoffDirectory(runtime, temp, uid, socketName), runtime);

    // One byte too deep: the socket's path and its NUL are one byte more than the address holds.
    const std::string deep = runtime + "/" + std::string(108 - runtime.size() - 2 - socketName.size(), 'd');
    fs::create_directories(deep);
    chmod(deep.c_str(), 0700);
    ASSERT_TRUE(FitsSocketAddress(deep + "/" + socketName.substr(1)));
    EXPECT_EQ(ChooseHandoffDirectory(deep, temp, uid, socketName), Fallback());
    EXPECT_EQ(Mode(Fallback()), S_IFDIR | 0700);
}

TEST_F(RuntimeDirTest, AnUntrustedFallbackEndsTheSearchForAShorterDirectory)
{
    std::string deep = runtime;
    while (deep.size() < 120)
        deep += "/deeper";
    fs::create_directories(deep);
    chmod(deep.c_str(), 0700);
    fs::create_directory_symlink(runtime, Fallback());
    EXPECT_EQ(ChooseHandoffDirectory(deep, temp, uid, "BRKMidiPedalCtrl-user.socket"), std::nullopt);
}

}  // namespace
