// The calibration maths: the neutral configuration reads back the raw position, a range end
// proposed for a step lands on that step of the curve, and a proposal from an imperfect
// pedal's readings takes its heel to the bottom of the output and its toe to the top.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/curve/calibration.h"
#include "core/curve/curve.h"

using namespace midi_pedal;

namespace {

using Table = std::array<int32_t, CURVE_POINTS>;

Table TableFor(SensorSettings sensor)
{
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeDerivedSettings(sensor, x, y);
    return sensor.curveTable;
}

Table TableWithSensorRange(int32_t sensorMin, int32_t sensorMax)
{
    SensorSettings sensor = DefaultSensorSettings(0);
    sensor.parameters[PARAM_SENSOR_MIN] = sensorMin;
    sensor.parameters[PARAM_SENSOR_MAX] = sensorMax;
    return TableFor(sensor);
}

TEST(NeutralSettingsTest, ReadingIsTheRawStepWhateverTheUserHadSet)
{
    SensorSettings user = DefaultSensorSettings(0);
    user.parameters.values = {30, 200, 40, 180, 10, 240, 90, 120};
    user.midiChannel = 5;
    user.midiCC = 7;
    user.midiMessage = 1;
    user.jackPolarity = 1;

    const SensorSettings neutral = NeutralSettings(user);
    for (int i = 0; i < CURVE_POINTS; ++i)
        EXPECT_EQ(neutral.curveTable[i], i) << "step " << i;
    EXPECT_EQ(neutral.attackCoefficient, COEFFICIENT_MAX);
    EXPECT_EQ(neutral.decayCoefficient, COEFFICIENT_MAX);
    EXPECT_EQ(neutral.midiChannel, 5);
    EXPECT_EQ(neutral.midiCC, 7);
    EXPECT_EQ(neutral.midiMessage, 1);
    EXPECT_EQ(neutral.jackPolarity, 1);
}

// A range end proposed for step r makes r the last step of the bottom (or top) of the
// output and r + 1 the first one past it, on the curve the unit is really sent.
TEST(SensorParameterForStepTest, EndLandsOnItsStepOfTheCurve)
{
    for (int32_t r = 1; r < READING_MAX - 1; ++r) {
        const int32_t p = SensorParameterForStep(r);

        const Table rising = TableWithSensorRange(p, PARAMETER_MAX);
        EXPECT_EQ(rising[r], 0) << "Sensor Min for step " << r;
        EXPECT_GT(rising[r + 1], 0) << "Sensor Min for step " << r;

        const Table topped = TableWithSensorRange(0, p);
        EXPECT_EQ(topped[r], READING_MAX) << "Sensor Max for step " << r;
        EXPECT_LT(topped[r - 1], READING_MAX) << "Sensor Max for step " << r;

        const Table falling = TableWithSensorRange(p, 0);
        EXPECT_EQ(falling[r], 0) << "reversed Sensor Min for step " << r;
        EXPECT_GT(falling[r - 1], 0) << "reversed Sensor Min for step " << r;
    }
    EXPECT_EQ(SensorParameterForStep(-3), 0);
    EXPECT_EQ(SensorParameterForStep(200), PARAMETER_MAX);
}

// An imperfect pedal: heel and toe at rest read within `jitter` of their ends.
struct PedalCase {
    std::string name;
    int32_t heel;
    int32_t toe;
    int32_t jitter;
};

ReadingSpan RestReadings(int32_t at, int32_t jitter)
{
    ReadingSpan span;
    span.Add(std::clamp(at - jitter, 0, READING_MAX));
    span.Add(std::clamp(at + jitter, 0, READING_MAX));
    return span;
}

TEST(ProposeSensorRangeTest, HeelGivesBottomAndToeGivesTopOfTheOutput)
{
    const std::vector<PedalCase> cases = {
        {"perfect", 0, 127, 0},
        {"narrow travel", 14, 109, 0},
        {"narrow and noisy", 14, 109, 1},
        {"noisier", 20, 100, 2},
        {"reversed", 109, 14, 1},
        {"reversed perfect", 127, 0, 0},
        {"short travel", 60, 75, 1},
    };
    for (const PedalCase& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationReadings readings;
        readings.heel = RestReadings(c.heel, c.jitter);
        readings.toe = RestReadings(c.toe, c.jitter);
        readings.sweep = RestReadings(c.heel, c.jitter);
        readings.sweep.Add(readings.toe.lowest);
        readings.sweep.Add(readings.toe.highest);

        const std::optional<CalibrationProposal> proposal = ProposeSensorRange(readings);
        ASSERT_TRUE(proposal.has_value());
        EXPECT_EQ(proposal->reversed, c.heel > c.toe);
        EXPECT_EQ(proposal->jitter, 2 * c.jitter);
        EXPECT_EQ(proposal->sensorMin > proposal->sensorMax, c.heel > c.toe);

        const Table table = TableWithSensorRange(proposal->sensorMin, proposal->sensorMax);
        for (int32_t r = readings.heel.lowest; r <= readings.heel.highest; ++r)
            EXPECT_EQ(table[r], 0) << "heel reading " << r;
        for (int32_t r = readings.toe.lowest; r <= readings.toe.highest; ++r)
            EXPECT_EQ(table[r], READING_MAX) << "toe reading " << r;
        // Not more than the jitter and margin cut off at either end: the travel keeps its steps.
        const int32_t inset = 2 * (2 * c.jitter + CALIBRATION_MARGIN);
        EXPECT_LE(std::abs(proposal->sensorMax - proposal->sensorMin),
                  2 * std::abs(c.toe - c.heel) - 2 * inset + 2 * 2 * c.jitter);
        EXPECT_GE(std::abs(proposal->sensorMax - proposal->sensorMin), 2 * std::abs(c.toe - c.heel) - 2 * inset);
    }
}

TEST(ProposeSensorRangeTest, NoProposalWithoutBothEndsOrWithoutTravel)
{
    CalibrationReadings noToe;
    noToe.heel = RestReadings(14, 1);
    EXPECT_FALSE(ProposeSensorRange(noToe).has_value());

    CalibrationReadings stuck;
    stuck.heel = RestReadings(60, 2);
    stuck.toe = RestReadings(63, 2);
    stuck.sweep = RestReadings(61, 3);
    EXPECT_FALSE(ProposeSensorRange(stuck).has_value());
}

}  // namespace
