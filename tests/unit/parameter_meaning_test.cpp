// Slider positions as people read them: the plot's 0..127 for range ends, a signed bend,
// smoothing in percent; and typed numbers back to positions.
#include <gtest/gtest.h>

#include "core/unit/sensor_settings.h"
#include "core/curve/curve.h"
#include "core/curve/parameter_meaning.h"

using namespace midi_pedal;

namespace {

TEST(ParameterMeaning, ShownValuesAtTheSliderPositionsThatMatter)
{
    struct Case {
        int parameter;
        int position;
        int shown;
    };
    const Case cases[] = {
        {PARAM_SENSOR_MIN, 0, 0},     {PARAM_SENSOR_MIN, 121, 60},    {PARAM_SENSOR_MAX, 254, 127},
        {PARAM_MIDI_MIN, 155, 77},    {PARAM_SYMMETRY, 127, 63},      {PARAM_BENDING, 127, 0},
        {PARAM_BENDING, 0, -100},     {PARAM_BENDING, 254, 100},      {PARAM_BENDING, 172, 35},
        {PARAM_ATTACK_FILTER, 0, 0},  {PARAM_ATTACK_FILTER, 2, 0},    {PARAM_ATTACK_FILTER, 3, 1},
        {PARAM_ATTACK_FILTER, 127, 50}, {PARAM_DECAY_FILTER, 254, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownValue(c.parameter, c.position), c.shown) << c.parameter << " at " << c.position;
    EXPECT_TRUE(IsOff(PARAM_ATTACK_FILTER, 2));
    EXPECT_FALSE(IsOff(PARAM_ATTACK_FILTER, 3));
    EXPECT_FALSE(IsOff(PARAM_SENSOR_MIN, 0));
}

// The range ends are shown where the curve computation puts them on the plot's grid.
TEST(ParameterMeaning, RangeEndsAreShownWhereTheCurvePutsThem)
{
    for (int position = 0; position <= PARAMETER_MAX; ++position) {
        SensorSettings sensor = DefaultSensorSettings(0);
        sensor.parameters[PARAM_SENSOR_MIN] = position;
        sensor.parameters[PARAM_SENSOR_MAX] = PARAMETER_MAX;
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeDerivedSettings(sensor, x, y);
        // The last input still at the bottom is the shown Sensor Min.
        int lastFlat = 0;
        while (lastFlat + 1 < CURVE_POINTS && sensor.curveTable[lastFlat + 1] == sensor.curveTable[0])
            ++lastFlat;
        if (ShownValue(PARAM_SENSOR_MIN, position) < CURVE_POINTS - 1) {
            ASSERT_EQ(lastFlat, ShownValue(PARAM_SENSOR_MIN, position)) << "position " << position;
        }
    }
}

// Every number a person can type lands on a position that shows that number.
TEST(ParameterMeaning, TypedNumbersComeBackAsTyped)
{
    for (int parameter = 0; parameter < PARAMETER_COUNT; ++parameter) {
        for (int shown = ShownMinimum(parameter); shown <= ShownMaximum(parameter); ++shown) {
            const int position = PositionFor(parameter, shown);
            ASSERT_GE(position, 0);
            ASSERT_LE(position, PARAMETER_MAX);
            ASSERT_EQ(ShownValue(parameter, position), shown) << "parameter " << parameter;
        }
        EXPECT_EQ(PositionFor(parameter, ShownMaximum(parameter) + 50), PositionFor(parameter, ShownMaximum(parameter)));
        EXPECT_EQ(PositionFor(parameter, ShownMinimum(parameter) - 50), PositionFor(parameter, ShownMinimum(parameter)));
    }
    EXPECT_EQ(PositionFor(PARAM_BENDING, 0), 127) << "0 is the straight line";
    EXPECT_EQ(PositionFor(PARAM_MIDI_MAX, 127), 254);
}

}  // namespace
