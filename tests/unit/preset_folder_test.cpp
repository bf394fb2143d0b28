// Where presets go before the user has picked a folder: under the data directory the XDG
// rules name, never a relative path (which would be the working directory).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/presets/preset_folder.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

// Pins how base folders are chosen from two environment-style strings passed as arguments, and how
// a missing folder is then created on disk. The path tests are pure string comparisons, while the
// last test works in a temporary directory that it removes at the end.
TEST(PresetFolder, FollowsTheDataHomeAndNeverARelativePath)
{
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An empty or relative first value falls back to the home directory, and if that isn't
    // absolute either, the result is an empty string. A trailing slash is not doubled: "/data/"
    // and "/data" give the same path.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/brk-midi-pedal/presets"},
        {"/data/", "/home/ann", "/data/brk-midi-pedal/presets"},
        {"", "/home/ann", "/home/ann/.local/share/brk-midi-pedal/presets"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/brk-midi-pedal/presets"},
        {"", "relative-home", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetFolderFor(c.xdgDataHome, c.home), c.expected) << c.xdgDataHome << " | " << c.home;
}

TEST(PresetFolder, TheSetListsStateFollowsTheStateHomeByTheSameRules)
{
    EXPECT_EQ(StateFolderFor("/state/", "/home/ann"), "/state/brk-midi-pedal");
    EXPECT_EQ(StateFolderFor("state", "/home/ann"), "/home/ann/.local/state/brk-midi-pedal");
    EXPECT_EQ(StateFolderFor("", "home"), "");
    EXPECT_EQ(DataFolderFor("", "/home/ann"), "/home/ann/.local/share/brk-midi-pedal");
}

TEST(PresetFolder, EnsureCreatesTheMissingPartsAndRefusesAFileInTheWay)
{
    // mkdtemp overwrites the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/brk-preset-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::string reason;

    const std::string nested = root + "/share/brk-midi-pedal/presets";
    EXPECT_TRUE(EnsureFolder(nested, reason)) << reason;
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(EnsureFolder(nested, reason)) << "an existing folder is fine";

    // The temporary stream closes at the end of this statement, so the file exists before the next
    // call.
    std::ofstream(root + "/file") << "x";
    EXPECT_FALSE(EnsureFolder(root + "/file", reason));
    EXPECT_FALSE(reason.empty());
    // Here the obstacle is a parent of the requested folder, not the folder itself.
    EXPECT_FALSE(EnsureFolder(root + "/file/presets", reason));
    fs::remove_all(root);
}

}  // namespace
