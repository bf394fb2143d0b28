// The set list as a file that the window and brk-pedal share: read whole up to its own
// limit, never taken for empty when it cannot be read, added to atomically from what was
// read, stepped past an entry that cannot be loaded, and stepped by several processes at
// once with every step counted.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/presets/set_list.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A set list of `songs` entries, each under a comment line as a person writes them:
// 3,000 lines make about 149 kB, more than twice a preset file's limit.
std::string LongSetList(int songs)
{
    std::string text = SET_LIST_TEMPLATE;
    for (int i = 1; i <= songs; ++i) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "# Song %04d of the long tour: the key, the tempo and who starts, as the band agreed\n"
                      "tour/song-%04d.mxs\n",
                      i, i);
        text += line;
    }
    return text;
}

// A scratch place for one test: the list, the position and the presets in a folder of its own.
class SetListFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/set-list-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        place = SetListPlace{root + "/data/setlist.txt", root + "/state/setlist-position", root + "/presets"};
        fs::create_directories(root + "/data");
        fs::create_directories(place.presetFolder);
    }
    void TearDown() override { fs::remove_all(root); }

    // A step whose apply takes every entry but those named in `unloadable`.
    SetListStepResult Step(SetListStep step, const std::vector<std::string>& unloadable = {})
    {
        return StepSetList(
            place, step,
            [&](const std::string& path, const std::string&) {
                applied.push_back(path);
                for (const std::string& name : unloadable)
                    if (path == place.presetFolder + "/" + name)
                        return SetListEntryOutcome::unloadable;
                return SetListEntryOutcome::applied;
            },
            milliseconds(1000));
    }

    std::string root;
    SetListPlace place;
    std::vector<std::string> applied;
};

// Before, a list larger than a preset file read as empty, and adding to it wrote the
// template and the new line over it.
TEST_F(SetListFileTest, ALongSetListIsReadSteppedAndAddedToWithNothingLost)
{
    const std::string text = LongSetList(1500);
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 3003);
    ASSERT_GT(text.size(), 140u * 1000u);
    WriteText(place.listFile, text);

    const SetListText list = ReadSetList(place.listFile);
    ASSERT_EQ(list.status, SetListText::Status::read) << list.problem;
    EXPECT_TRUE(list.text == text) << "the text as read differs";
    ASSERT_EQ(list.entries.size(), 1500u);
    EXPECT_EQ(list.entries.back(), "tour/song-1500.mxs");

    SetListStepResult result = Step(SetListStep::next);
    EXPECT_EQ(result.outcome, SetListStepResult::Outcome::applied);
    result = Step(SetListStep::next);
    EXPECT_EQ(result.outcome, SetListStepResult::Outcome::applied);
    EXPECT_EQ(result.index, 1u);
    EXPECT_EQ(result.count, 1500u);
    EXPECT_EQ(ReadText(place.positionFile), SetListPositionText(1, "tour/song-0002.mxs"));

    EXPECT_EQ(AddToSetList(place, "encore.mxs", milliseconds(1000)), "");
    EXPECT_TRUE(ReadText(place.listFile) == text + "encore.mxs\n") << "not the list as it was plus the new line";
}

// A list that cannot be read whole is said to be so, and nothing is written over it.
TEST_F(SetListFileTest, AListThatCannotBeReadIsSaidAndNeverRewritten)
{
    const struct {
        const char* name;
        std::string text;  // "" for a folder at the list's name
        const char* why;
    } rows[] = {
        {"larger than 1 MiB", LongSetList(12000), "it is larger than 1 MiB"},
        {"a folder", "", "it is not a regular file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(place.listFile);
        if (row.text.empty())
            fs::create_directory(place.listFile);
        else
            WriteText(place.listFile, row.text);
        const std::string expected = "The set list " + place.listFile + " could not be read: " + row.why;

        if (!row.text.empty()) {
            ASSERT_GT(row.text.size(), SET_LIST_FILE_LIMIT);
        }
        const SetListText list = ReadSetList(place.listFile);
        EXPECT_EQ(list.status, SetListText::Status::unreadable);
        EXPECT_EQ(list.problem, expected);
        EXPECT_TRUE(list.entries.empty());

        EXPECT_EQ(AddToSetList(place, "encore.mxs", milliseconds(1000)), expected);
        if (!row.text.empty()) {
            EXPECT_TRUE(ReadText(place.listFile) == row.text) << "the list was rewritten";
        }
        const SetListStepResult step = Step(SetListStep::next);
        EXPECT_EQ(step.outcome, SetListStepResult::Outcome::listUnreadable);
        EXPECT_EQ(step.problem, expected);
        EXPECT_TRUE(applied.empty());
    }
}

TEST_F(SetListFileTest, AMissingListIsEmptyAndAddingStartsItWithTheTemplate)
{
    EXPECT_EQ(ReadSetList(place.listFile).status, SetListText::Status::missing);
    EXPECT_EQ(Step(SetListStep::next).outcome, SetListStepResult::Outcome::listEmpty);
    EXPECT_EQ(AddToSetList(place, "Intro.mxs", milliseconds(1000)), "");
    EXPECT_EQ(ReadText(place.listFile), std::string(SET_LIST_TEMPLATE) + "Intro.mxs\n");
}

// Before, every step after s1 tried missing.mxs again and the walk stayed on s1.
TEST_F(SetListFileTest, AnEntryThatCannotBeLoadedIsSteppedPast)
{
    WriteText(place.listFile, "s1.mxs\nmissing.mxs\ns2.mxs\ns3.mxs\n");
    const struct {
        SetListStepResult::Outcome outcome;
        std::size_t index;
    } steps[] = {
        {SetListStepResult::Outcome::applied, 0},
        {SetListStepResult::Outcome::skipped, 1},
        {SetListStepResult::Outcome::applied, 2},
        {SetListStepResult::Outcome::applied, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        const SetListStepResult result = Step(SetListStep::next, {"missing.mxs"});
        EXPECT_EQ(result.outcome, s.outcome);
        EXPECT_EQ(result.index, s.index);
        EXPECT_TRUE(result.positionKept);
    }
    // Back over it the same way.
    EXPECT_EQ(Step(SetListStep::previous, {"missing.mxs"}).outcome, SetListStepResult::Outcome::applied);
    EXPECT_EQ(Step(SetListStep::previous, {"missing.mxs"}).outcome, SetListStepResult::Outcome::skipped);
    EXPECT_EQ(Step(SetListStep::previous, {"missing.mxs"}).index, 0u);
}

// A step whose apply fails otherwise (the unit did not take it) leaves the walk where it was.
TEST_F(SetListFileTest, AStepNotAppliedLeavesThePosition)
{
    WriteText(place.listFile, "s1.mxs\ns2.mxs\n");
    ASSERT_EQ(Step(SetListStep::next).outcome, SetListStepResult::Outcome::applied);
    const SetListStepResult failed = StepSetList(
        place, SetListStep::next,
        [](const std::string&, const std::string&) { return SetListEntryOutcome::notApplied; }, milliseconds(1000));
    EXPECT_EQ(failed.outcome, SetListStepResult::Outcome::notApplied);
    EXPECT_EQ(ReadText(place.positionFile), SetListPositionText(0, "s1.mxs"));
}

// Two processes stepping at once, 15 steps each: every step moves the walk by one. Before,
// both read the position, stepped from it and wrote it back, and steps were lost.
TEST_F(SetListFileTest, StepsFromTwoProcessesAtOnceAreEachCounted)
{
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "song-" + std::to_string(i) + ".mxs\n";
    WriteText(place.listFile, text);
    fs::create_directories(root + "/state");

    constexpr int STEPS = 15;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int applied = 0;
            for (int i = 0; i < STEPS; ++i) {
                const SetListStepResult result = StepSetList(
                    place, SetListStep::next,
                    [](const std::string&, const std::string&) {
                        // As long as a load takes: room for the other process to come between.
                        std::this_thread::sleep_for(milliseconds(2));
                        return SetListEntryOutcome::applied;
                    },
                    milliseconds(60000));
                applied += result.outcome == SetListStepResult::Outcome::applied ? 1 : 0;
            }
            _exit(applied == STEPS ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadText(place.positionFile), SetListPositionText(2 * STEPS - 1, "song-30.mxs"));
}

}  // namespace
