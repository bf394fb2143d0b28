// The virtual unit as an imperfect pedal: its travel reaches only part of the sensor's range,
// may run backwards, reads the ends over a dead zone, and jitters. With the factory (identity)
// curve a poll reads the sensor step itself.
#include <algorithm>
#include <string>
#include <vector>

#include "unit_fixture.h"

using namespace midi_pedal;

namespace {

using ImperfectPedalTest = OpenUnitTest;

int PollReading(OpenUnitTest& test)
{
    return test.Exchange({0xF0, 0, 0, 0})[0];
}

// The lowest and highest of many polls at one position.
std::pair<int, int> ReadingsAt(OpenUnitTest& test, int position)
{
    vp::SetPedalPosition(test.unit, position);
    int lowest = 127;
    int highest = 0;
    for (int i = 0; i < 60; ++i) {
        const int r = PollReading(test);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    return {lowest, highest};
}

TEST_F(ImperfectPedalTest, TravelMapsOntoTheRangeItReaches)
{
    struct Case {
        std::string name;
        int low, high, deadZone, jitter;
        bool reversed;
        int position;
        int expectLowest, expectHighest;
    };
    const std::vector<Case> cases = {
        {"perfect heel", 0, 127, 0, 0, false, 0, 0, 0},
        {"perfect toe", 0, 127, 0, 0, false, 127, 127, 127},
        {"perfect middle", 0, 127, 0, 0, false, 64, 64, 64},
        {"narrow heel", 14, 109, 0, 0, false, 0, 14, 14},
        {"narrow toe", 14, 109, 0, 0, false, 127, 109, 109},
        {"reversed heel", 14, 109, 0, 0, true, 0, 109, 109},
        {"reversed toe", 14, 109, 0, 0, true, 127, 14, 14},
        {"dead zone inside heel", 14, 109, 3, 0, false, 3, 14, 14},
        {"dead zone inside toe", 14, 109, 3, 0, false, 124, 109, 109},
        {"jitter at heel", 14, 109, 0, 2, false, 0, 12, 16},
        {"jitter clamped at the sensor's end", 0, 127, 0, 2, false, 127, 125, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vp::SetPedalRange(unit, c.low, c.high);
        vp::SetPedalDeadZone(unit, c.deadZone);
        vp::SetPedalJitter(unit, c.jitter);
        vp::SetPedalReversed(unit, c.reversed);
        const auto [lowest, highest] = ReadingsAt(*this, c.position);
        EXPECT_EQ(lowest, c.expectLowest);
        EXPECT_EQ(highest, c.expectHighest);
    }
}

TEST_F(ImperfectPedalTest, ANewUnitIsAPerfectPedal)
{
    for (const int position : {0, 1, 37, 126, 127})
        EXPECT_EQ(ReadingsAt(*this, position), std::make_pair(position, position));
}

}  // namespace
