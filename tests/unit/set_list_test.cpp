// The set list's file format, its walk with stops at both ends, and the position that
// follows its line through edits of the list.
#include <gtest/gtest.h>

#include "core/presets/set_list.h"

using namespace midi_pedal;

namespace {

// The parser trims blanks, tabs and carriage returns around a line, so a file with Windows line
// endings gives usable paths.
TEST(SetList, KeepsPresetLinesInOrderAndSkipsCommentsAndBlanks)
{
    // The text mixes an indented comment, an empty line, a trailing carriage return, a leading tab
    // and a last line without a newline; three entries remain.
    const std::string text = "# Friday\n\n  Intro.mxs \r\n\tlive/Chorus.json\n   # not this\n/abs/Encore.mxs";
    EXPECT_EQ(ParseSetList(text), (std::vector<std::string>{"Intro.mxs", "live/Chorus.json", "/abs/Encore.mxs"}));
    EXPECT_TRUE(ParseSetList(SET_LIST_TEMPLATE).empty());
    EXPECT_TRUE(ParseSetList("").empty());
}

TEST(SetList, EntriesAreUnderThePresetsFolderUnlessAbsolute)
{
    // Entries are relative to the folder given as second argument; a leading slash makes an entry
    // stand for itself.
    EXPECT_EQ(SetListEntryPath("live/Chorus.json", "/p"), "/p/live/Chorus.json");
    EXPECT_EQ(SetListEntryPath("/abs/Encore.mxs", "/p"), "/abs/Encore.mxs");
    EXPECT_EQ(SetListEntryFor("/p/live/Chorus.json", "/p"), "live/Chorus.json");
    // "/pp" starts with the characters of "/p" but is a different folder, so the path stays
    // absolute.
    EXPECT_EQ(SetListEntryFor("/pp/Chorus.json", "/p"), "/pp/Chorus.json");
    // Positions count from zero and are shown from one: position 2 of 8 reads "3/8".
    EXPECT_EQ(SetListStatus(2, 8, "live/Chorus.json"), "3/8 Chorus");
    // Just the last extension is dropped, so the dot in "v1.2" survives.
    EXPECT_EQ(SetListStatus(0, 1, "/abs/v1.2 Encore.mxs"), "1/1 v1.2 Encore");
}

TEST(SetList, TheWalkStartsAtTheFirstAndStopsAtBothEnds)
{
    using S = SetListStep;
    // An empty "from" means no position yet, and both steps then give the first entry; an empty
    // "to" means there is nowhere to go.
    const struct {
        std::size_t count;
        std::optional<std::size_t> from;
        SetListStep step;
        std::optional<std::size_t> to;
    } cases[] = {
        {3, std::nullopt, S::next, 0},  {3, std::nullopt, S::previous, 0},
        {3, 0, S::next, 1},             {3, 1, S::next, 2},
        {3, 2, S::next, std::nullopt},  {3, 2, S::previous, 1},
        {3, 0, S::previous, std::nullopt},
        {3, 7, S::next, 0},  // a position beyond a shortened list starts afresh
        {0, std::nullopt, S::next, std::nullopt},
        {1, 0, S::next, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepThroughSetList(c.count, c.from, c.step), c.to)
            << c.count << " " << (c.from ? static_cast<int>(*c.from) : -1);
}

TEST(SetList, ThePositionFollowsItsLineThroughEdits)
{
    // Chorus stands at 1 and 3, so its text alone can't tell which one was meant.
    const std::vector<std::string> list = {"Intro.mxs", "Chorus.mxs", "Encore.mxs", "Chorus.mxs"};
    // The stored number is tried first and the text is searched when that line no longer matches.
    // Without a usable number the result is empty, even though Intro.mxs is in the list.
    const struct {
        std::string text;
        std::optional<std::size_t> position;
    } cases[] = {
        {SetListPositionText(1, "Chorus.mxs"), 1},
        {SetListPositionText(3, "Chorus.mxs"), 3},   // the second Chorus stays the second
        {SetListPositionText(0, "Encore.mxs"), 2},   // a line moved: found by its text
        {SetListPositionText(2, "Gone.mxs"), std::nullopt},
        {"", std::nullopt},
        {"x\nIntro.mxs\n", std::nullopt},
        {"99999999999\nIntro.mxs\n", std::nullopt},
        {"2\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetListPositionIn(list, c.text), c.position) << c.text;
}

}  // namespace
