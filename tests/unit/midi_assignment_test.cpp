// The rule that keeps two active sensors from sharing a MIDI assignment, and its message.
#include <gtest/gtest.h>

#include "core/unit/midi_assignment.h"

using namespace midi_pedal;

namespace {

// Checks a pairwise conflict rule over lists of assignments, and the exact text reported when a
// change is refused. A table of pairs feeds one parameterised test, which asks about each pair in
// several arrangements. Plain tests cover lists too short to hold a pair and the message wording.
constexpr int CC = 0, AFTERTOUCH = 1, BEND_UP = 2, BEND_DOWN = 3, BEND_BOTH = 4;

struct PairCase {
    const char* name;
    MidiAssignment a;
    MidiAssignment b;
    bool conflict;
};

class AssignmentPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(AssignmentPairTest, DecidesAsTheRuleTableSays)
{
    const PairCase& c = GetParam();
    // The answer must not depend on list order, so each pair is asked both ways round.
    EXPECT_EQ(AssignmentsConflict({c.a, c.b}), c.conflict);
    EXPECT_EQ(AssignmentsConflict({c.b, c.a}), c.conflict);
    // A third, unrelated sensor changes nothing.
    const MidiAssignment elsewhere{15, AFTERTOUCH, 0, true};
    // Channel 15 appears in no table row, so the extra entry can't conflict. Placed between the
    // two, it also shows that entries which aren't neighbours are compared.
    EXPECT_EQ(AssignmentsConflict({c.a, elsewhere, c.b}), c.conflict);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PairCase.
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

// The third number matters only between two CC entries: 11 against 12 is no conflict there, yet
// bends with 1 and 2 still collide. Row names become test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rule, AssignmentPairTest,
    ::testing::Values(
        PairCase{"BendUpAndBendDown", {0, BEND_UP, 1, true}, {0, BEND_DOWN, 2, true}, true},
        PairCase{"BendBothTwice", {3, BEND_BOTH, 1, true}, {3, BEND_BOTH, 9, true}, true},
        PairCase{"AftertouchTwice", {5, AFTERTOUCH, 1, true}, {5, AFTERTOUCH, 2, true}, true},
        PairCase{"SameControllerNumber", {0, CC, 11, true}, {0, CC, 11, true}, true},
        PairCase{"OtherControllerNumber", {0, CC, 11, true}, {0, CC, 12, true}, false},
        PairCase{"CcAndAftertouch", {0, CC, 11, true}, {0, AFTERTOUCH, 11, true}, false},
        PairCase{"CcAndBend", {0, CC, 11, true}, {0, BEND_UP, 11, true}, false},
        PairCase{"AftertouchAndBend", {0, AFTERTOUCH, 0, true}, {0, BEND_BOTH, 0, true}, false},
        PairCase{"OtherChannel", {0, BEND_UP, 0, true}, {1, BEND_UP, 0, true}, false},
        PairCase{"InactiveSensor", {0, CC, 11, true}, {0, CC, 11, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssignmentRule, OneSensorNeverConflicts)
{
    EXPECT_FALSE(AssignmentsConflict({{0, CC, 11, true}}));
    EXPECT_FALSE(AssignmentsConflict({}));
}

TEST(AssignmentRule, MessageNamesTheListAndTheSensor)
{
    // Starts with a space because it is joined directly to the sensor name.
    const std::string tail = " sensor. No two sensors must be set to the same combination of MIDI Channel, Message or CCs";
    EXPECT_EQ(AssignmentFailureMessage(AssignmentList::Cc, "Pedal"), "Failed changing MIDI CC for Pedal" + tail);
    EXPECT_EQ(AssignmentFailureMessage(AssignmentList::Message, "Pedal"),
              "Failed changing MIDI Message for Pedal" + tail);
    EXPECT_EQ(AssignmentFailureMessage(AssignmentList::Channel, "Pedal"),
              "Failed changing MIDI Channel for Pedal" + tail);
    EXPECT_EQ(AssignmentFailureMessage(AssignmentList::Other, "Pedal"), "Failed changing MIDI " + tail);
}

}  // namespace
