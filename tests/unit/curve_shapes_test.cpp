// The named curve shapes give the curves they are documented with (curve_shapes.h, README),
// through the same maths as every curve, and leave the pedal's own settings alone.
#include <gtest/gtest.h>

#include "core/curve/curve.h"
#include "core/curve/curve_shapes.h"

using namespace midi_pedal;

namespace {

// A sensor with the shape applied over the defaults (the full sensor range).
SensorSettings Shaped(const NamedCurveShape& shape)
{
    SensorSettings sensor = DefaultSensorSettings(0);
    ApplyCurveShape(shape, sensor.parameters);
    float x[CURVE_POINTS], y[CURVE_POINTS];
    ComputeDerivedSettings(sensor, x, y);
    return sensor;
}

TEST(CurveShapes, EachGivesItsDocumentedTable)
{
    const struct {
        const char* key;
        int first, quarter, middle, threeQuarters, last;
    } cases[] = {
        {"linear", 0, 32, 64, 96, 127},
        {"audio-taper", 0, 2, 14, 52, 127},
        {"exponential", 0, 8, 33, 73, 127},
        {"logarithmic", 0, 56, 95, 119, 127},
        {"s-curve", 0, 16, 64, 112, 127},
        {"reversed", 127, 95, 63, 31, 0},
    };
    ASSERT_EQ(std::size(cases), CURVE_SHAPES.size()) << "every shape has its row";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto shape = FindCurveShape(c.key);
        ASSERT_TRUE(shape);
        const SensorSettings sensor = Shaped(*shape);
        EXPECT_EQ(sensor.curveTable[0], c.first);
        EXPECT_EQ(sensor.curveTable[32], c.quarter);
        EXPECT_EQ(sensor.curveTable[64], c.middle);
        EXPECT_EQ(sensor.curveTable[96], c.threeQuarters);
        EXPECT_EQ(sensor.curveTable[127], c.last);
        // A shape is a curve the unit can follow: it never turns back.
        for (int k = 1; k < CURVE_POINTS; ++k) {
            if (c.first < c.last)
                EXPECT_GE(sensor.curveTable[k], sensor.curveTable[k - 1]) << k;
            else
                EXPECT_LE(sensor.curveTable[k], sensor.curveTable[k - 1]) << k;
        }
    }
}

TEST(CurveShapes, KeepTheCalibratedRangeAndTheFilters)
{
    SensitivityParameters parameters;
    parameters.values = {10, 20, 31, 222, 40, 50, 66, 77};
    ApplyCurveShape(*FindCurveShape("s-curve"), parameters);
    const SensitivityParameters expected{{167, 127, 31, 222, 0, 254, 66, 77}};
    EXPECT_EQ(parameters, expected);
}

TEST(CurveShapes, AreFoundByTheirKeyInAnyCaseAndOnlyByIt)
{
    EXPECT_STREQ(FindCurveShape("Audio-Taper")->key, "audio-taper");
    EXPECT_FALSE(FindCurveShape("Audio taper"));
    EXPECT_FALSE(FindCurveShape(""));
    EXPECT_EQ(CurveShapeKeys(), "linear, audio-taper, exponential, logarithmic, s-curve, reversed");
}

}  // namespace
