// The preset library lists the presets of a folder: both forms, links to files, nothing else.
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/presets/preset_library.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

TEST(PresetLibrary, ListsPresetFilesOfBothFormsSortedWithoutRegardToCase)
{
    char pattern[] = "/tmp/brk-preset-library-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    for (const char* name : {"chorus.mxs", "Bridge.JSON", "Verse.json", "notes.txt", ".hidden.mxs", "mxs", "Intro.Mxs"})
        std::ofstream(dir / name) << "x";
    fs::create_directory(dir / "folder.mxs");
    // A pipe has the right extension but is no regular file; opening it to read would block until
    // something opened it for writing.
    ASSERT_EQ(mkfifo((dir / "pipe.mxs").c_str(), 0600), 0);
    fs::create_symlink(dir / "chorus.mxs", dir / "link.mxs");
    fs::create_symlink(dir / "missing.mxs", dir / "dangling.mxs");

    // Plain byte order would put the capitals first: Bridge, Intro, Verse, chorus, link. The link
    // to a file is listed under its own name, while the dangling one is left out.
    EXPECT_EQ(ListPresetFiles(dir.string()),
              (std::vector<std::string>{"Bridge.JSON", "chorus.mxs", "Intro.Mxs", "link.mxs", "Verse.json"}));
    EXPECT_TRUE(ListPresetFiles((dir / "none").string()).empty());
    fs::remove_all(dir);
}

TEST(PresetLibrary, TellsTheFormsByExtension)
{
    EXPECT_TRUE(IsJsonPresetName("a/b.JSON"));
    // The last extension decides, so .json in the middle of a name does not count.
    EXPECT_FALSE(IsJsonPresetName("b.json.mxs"));
    EXPECT_TRUE(HasPresetExtension("b.MXS"));
    EXPECT_FALSE(HasPresetExtension("b.mxs~"));
}

}  // namespace
