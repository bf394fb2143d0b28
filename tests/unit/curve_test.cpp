// The response curve table, its shape factors and the filter coefficients, against the
// worked examples of the curve rule.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/curve/curve.h"

using namespace midi_pedal;

namespace {

using Table = std::array<int32_t, CURVE_POINTS>;

// The order is that of the slider settings, each 0 to 254, with both filters fixed at 0. Left at
// their defaults, the arguments give a neutral curve over the full ranges, so a test names just
// what it changes.
SensitivityParameters Parameters(int32_t bending = 127, int32_t symmetry = 127, int32_t sensorMin = 0,
                                 int32_t sensorMax = 254, int32_t midiMin = 0, int32_t midiMax = 254)
{
    return {{bending, symmetry, sensorMin, sensorMax, midiMin, midiMax, 0, 0}};
}

// Goes through ComputeDerivedSettings, so the tables checked here are built the way a sensor's
// are. The assignment replaces the whole parameter set, filters included; x and y are scratch
// space the call needs and are dropped.
Table TableFor(const SensitivityParameters& parameters)
{
    SensorSettings sensor = DefaultSensorSettings(0);
    sensor.parameters = parameters;
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeDerivedSettings(sensor, x, y);
    return sensor.curveTable;
}

// Checks table[first + i] == values[i].
void ExpectEntries(const Table& table, int first, const std::vector<int32_t>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(table[first + i], values[i]) << "entry " << first + i;
}

// Both ends are included, so neighbouring runs must not share an index.
void ExpectRun(const Table& table, int first, int last, int32_t value)
{
    for (int k = first; k <= last; ++k)
        EXPECT_EQ(table[k], value) << "entry " << k;
}

// Relative comparison for values from pow; the rule does not ask for bit-exact library results.
void ExpectClose(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-13);
}

TEST(CurveTest, DefaultParametersGiveTheDiagonal)
{
    // 127 is the middle of 0 to 254: exponent 1 and symmetry 0.5 make both factors 0.5^0 = 1,
    // which leaves x unchanged.
    const SensitivityParameters parameters = Parameters();
    const CurveShape shape = ComputeCurveShape(&parameters);
    EXPECT_EQ(shape.exponent, 1.0);
    EXPECT_EQ(shape.symmetry, 0.5);
    EXPECT_EQ(shape.lowerFactor, 1.0);
    EXPECT_EQ(shape.upperFactor, 1.0);

    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeCurve(x, y, &parameters);
    const Table table = TableFor(parameters);
    for (int i = 0; i < CURVE_POINTS; ++i) {
        // The division is done in double and narrowed once. The comparisons are exact on purpose:
        // with exponent 1 nothing may disturb the point.
        EXPECT_EQ(x[i], static_cast<float>(i / 127.0)) << i;
        EXPECT_EQ(y[i], x[i]) << i;
        EXPECT_EQ(table[i], i) << i;
    }
}

TEST(CurveTest, ShapeFactors)
{
    struct Case {
        int32_t bending;
        double exponent;
    };
    // The exponents fit 1 + 100 * (d / 127)^4, with d the distance from 127, and the reciprocal of
    // that below 127. For 200, d is 73 and the result 11.916; 54 lies equally far below and gives
    // 1 / 11.916 = 0.0839.
    const Case cases[] = {
        {0, 1.0 / 101},
        {54, 0.08391847232500853},
        {127, 1.0},
        {200, 11.916327505666356},
        {254, 101.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bending);
        const SensitivityParameters parameters = Parameters(c.bending);
        ExpectClose(ComputeCurveShape(&parameters).exponent, c.exponent);
    }

    // At symmetry 0.5 both halves share the factor 0.5^(1 - exponent), here 2^10.916 = 1932.6. It
    // makes the two arcs meet at one half.
    const SensitivityParameters bent = Parameters(200);
    const CurveShape shape = ComputeCurveShape(&bent);
    ExpectClose(shape.lowerFactor, 1932.6002068972227);
    ExpectClose(shape.upperFactor, 1932.6002068972227);

    // Symmetry 0 must not raise 0 to a negative power; symmetry 254 may make the upper factor
    // infinite, which no point uses.
    const SensitivityParameters low = Parameters(200, 0);
    EXPECT_EQ(ComputeCurveShape(&low).lowerFactor, 0.0);
    EXPECT_EQ(ComputeCurveShape(&low).symmetry, 0.0);
    const SensitivityParameters high = Parameters(200, 254);
    EXPECT_EQ(ComputeCurveShape(&high).symmetry, 1.0);
}

TEST(CurveTest, BendingTwoHundredIsAPointSymmetricS)
{
    // Below the middle, y is lowerFactor * x^exponent. Entry 48 has x = 0.378, so y = 1932.6 *
    // 0.378^11.916 = 0.0178, and 127 times that is 2.26, stored as 2.
    const Table table = TableFor(Parameters(200));
    const int keys[] = {0, 32, 44, 48, 52, 56, 60, 62, 63, 64, 65, 66, 68, 72, 76, 80, 88, 127};
    const int32_t values[] = {0, 0, 1, 2, 6, 14, 32, 48, 58, 69, 79, 88, 101, 116, 122, 125, 127, 127};
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(table[keys[i]], values[i]) << "entry " << keys[i];
    ExpectRun(table, 0, 42, 0);
    ExpectRun(table, 85, 127, 127);
    // Mirrored entries add up to 127 only while no point falls exactly on a half: rounding up on
    // both sides would give 128.
    for (int k = 0; k < CURVE_POINTS; ++k)
        EXPECT_EQ(table[k] + table[127 - k], 127) << "entry " << k;
}

TEST(CurveTest, BendingExamples)
{
    // An exponent below 1 turns the S around, steep at the ends and flat in the middle. Entry 1 is
    // already 0.530 * (1 / 127)^0.0839 = 0.353, which is 45 of 127.
    const Table b54 = TableFor(Parameters(54));
    ExpectEntries(b54, 0, {0, 45, 48, 49, 50, 51});
    ExpectEntries(b54, 60, {63, 63, 63, 63, 64, 64, 64, 64});
    ExpectEntries(b54, 124, {78, 79, 82, 127});

    // With exponent 101 nearly the whole rise lies between entries 61 and 66. Entry 63 is 0.5 *
    // (126 / 127)^101 = 0.225, or 29, and its mirror 64 is 98.
    const Table b254 = TableFor(Parameters(254));
    ExpectEntries(b254, 58, {0, 0, 0, 1, 6, 29, 98, 121, 126, 127, 127, 127});

    // With exponent 1 / 101 the curve is almost a plateau at one half, but zero to any positive
    // power is still zero, so entry 0 stays 0 and entry 127 stays 127.
    const Table b0 = TableFor(Parameters(0));
    ExpectEntries(b0, 0, {0, 61, 61});
    for (int k = 3; k <= 126; ++k) {
        EXPECT_GE(b0[k], 62) << k;
        EXPECT_LE(b0[k], 66) << k;
    }
    EXPECT_EQ(b0[127], 127);
}

TEST(CurveTest, SymmetryEnds)
{
    // With symmetry 0 only the upper arc remains, 1 - (1 - x)^11.916. Entry 1 is 1 - (126 /
    // 127)^11.916 = 0.09, or 11.
    const Table low = TableFor(Parameters(200, 0));
    ExpectEntries(low, 0, {0, 11, 22, 31, 40, 48, 56, 62, 69, 74, 79, 84});
    EXPECT_LT(low[47], 127);
    ExpectRun(low, 48, 127, 127);

    // With symmetry 254 only the lower arc remains, x^11.916, the mirror image of the case above:
    // entry 126 is 116 where entry 1 there is 11.
    const Table high = TableFor(Parameters(200, 254));
    ExpectEntries(high, 116, {43, 48, 53, 58, 65, 71, 79, 87, 96, 105, 116, 127});
    ExpectRun(high, 0, 79, 0);
    EXPECT_GT(high[80], 0);
}

TEST(CurveTest, SensorAndMidiRanges)
{
    // q(40) = 20/127, q(200) = 100/127; q(20) = 10/127, q(230) = 115/127.
    const Table ranged = TableFor(Parameters(127, 127, 40, 200, 20, 230));
    ExpectRun(ranged, 0, 20, 10);
    for (int k = 21; k < 100; ++k) {
        const double line = 10 + 105.0 * (k - 20) / 80;
        // Half a step is the most that rounding can add. Key 60 lies on 62.5, exactly half a step
        // from both neighbours, so the small extra keeps floating-point error from failing it.
        EXPECT_NEAR(ranged[k], line, 0.5 + 1e-9) << k;
        EXPECT_GE(ranged[k], ranged[k - 1]) << k;
    }
    ExpectRun(ranged, 100, 127, 115);

    // A minimum above the maximum is allowed and turns the curve round: inputs up to 20 give the
    // top, those from 100 on give the bottom.
    const Table reversed = TableFor(Parameters(127, 127, 200, 40));
    ExpectRun(reversed, 0, 20, 127);
    for (int k = 21; k < 100; ++k)
        EXPECT_LE(reversed[k], reversed[k - 1]) << k;
    EXPECT_LT(reversed[60], 127);
    EXPECT_GT(reversed[60], 0);
    ExpectRun(reversed, 100, 127, 0);

    // Equal ends leave a range of zero width, which must become a step and not a division by zero.
    // The end itself, 100 / 2 = 50, still belongs to the low side.
    const Table step = TableFor(Parameters(127, 127, 100, 100));
    ExpectRun(step, 0, 50, 0);
    ExpectRun(step, 51, 127, 127);

    const Table falling = TableFor(Parameters(127, 127, 0, 254, 254, 0));
    for (int k = 0; k < CURVE_POINTS; ++k)
        EXPECT_EQ(falling[k], 127 - k) << k;
}

TEST(CurveTest, OddParametersActLikeTheEvenValueBelow)
{
    // Settings are halved as integers: 1 becomes 0, 253 becomes 126, 21 becomes 10 and 231 becomes
    // 115.
    EXPECT_EQ(TableFor(Parameters(127, 127, 1, 254)), TableFor(Parameters()));
    const Table top = TableFor(Parameters(127, 127, 0, 253));
    EXPECT_EQ(top, TableFor(Parameters(127, 127, 0, 252)));
    EXPECT_NE(top, TableFor(Parameters()));
    ExpectRun(top, 126, 127, 127);  // inHi = 126/127
    EXPECT_EQ(TableFor(Parameters(127, 127, 0, 254, 21, 231)), TableFor(Parameters(127, 127, 0, 254, 20, 230)));
}

TEST(CurveTest, FilterCoefficients)
{
    // Settings 0 to 2 all give the maximum; from 3 on the coefficient drops sharply and then falls
    // steadily.
    const int32_t settings[] = {0, 1, 2, 3, 10, 50, 100, 127, 200, 254};
    const int32_t coefficients[] = {16383, 16383, 16383, 489, 439, 238, 111, 73, 24, 10};
    for (size_t i = 0; i < std::size(settings); ++i)
        EXPECT_EQ(FilterCoefficient(settings[i]), coefficients[i]) << "setting " << settings[i];
    EXPECT_EQ(COEFFICIENT_MAX, 0x3FFF);

    SensorSettings sensor = DefaultSensorSettings(0);
    // Unequal settings show that each filter reaches its own coefficient. They must be set before
    // ComputeDerivedSettings, which fills the coefficients in from them.
    sensor.parameters[PARAM_ATTACK_FILTER] = 50;
    sensor.parameters[PARAM_DECAY_FILTER] = 2;
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeDerivedSettings(sensor, x, y);
    EXPECT_EQ(sensor.attackCoefficient, 238);
    EXPECT_EQ(sensor.decayCoefficient, COEFFICIENT_MAX);
}

TEST(CurveTest, TableRoundsHalfUpFromTheSinglePrecisionPoint)
{
    EXPECT_EQ(CurveTableEntry(0.0f), 0);
    EXPECT_EQ(CurveTableEntry(1.0f), 127);
    EXPECT_EQ(CurveTableEntry(0.5f), 64);  // 63.5 rounds up
    EXPECT_EQ(CurveTableEntry(std::nextafter(0.5f, 0.0f)), 63);
    // Values no slider can produce still convert to a table entry.
    EXPECT_EQ(CurveTableEntry(std::numeric_limits<float>::quiet_NaN()), 0);
    // C++ leaves converting a NaN or an infinity to an integer undefined, so such values have to
    // be dealt with before the conversion.
    EXPECT_EQ(CurveTableEntry(std::numeric_limits<float>::infinity()), 127);
    EXPECT_EQ(CurveTableEntry(-1.0f), 0);
}

// Every slider combination must give finite points in the unit square and a monotone table
// in 0..127 (live tracking inverts the table and relies on that). Corners and interior values.
TEST(CurveTest, EveryParameterCombinationGivesAMonotoneTableInRange)
{
    const int32_t bendings[] = {0, 1, 54, 126, 127, 128, 200, 253, 254};
    const int32_t symmetries[] = {0, 1, 2, 100, 127, 200, 252, 253, 254};
    // Taken in pairs, these give rising, reversed and equal ranges, and also ends such as 100 and
    // 101 that differ but halve to the same value.
    const int32_t ends[] = {0, 1, 40, 100, 101, 200, 253, 254};
    for (int32_t bending : bendings)
        for (int32_t symmetry : symmetries)
            for (int32_t sensorMin : ends)
                for (int32_t sensorMax : ends)
                    for (int32_t midiMin : {0, 20, 127, 254})
                        for (int32_t midiMax : {0, 127, 230, 254}) {
                            const SensitivityParameters p =
                                Parameters(bending, symmetry, sensorMin, sensorMax, midiMin, midiMax);
                            float x[CURVE_POINTS];
                            float y[CURVE_POINTS];
                            ComputeCurve(x, y, &p);
                            // 0 until the table first moves. That first step fixes the direction
                            // for the rest of the curve; flat stretches leave it alone.
                            int direction = 0;
                            for (int i = 0; i < CURVE_POINTS; ++i) {
                                // The point is checked before it is converted, because
                                // CurveTableEntry turns a NaN into 0 and an infinity into 127 and
                                // would hide both.
                                ASSERT_TRUE(std::isfinite(y[i]) && y[i] >= 0.0f && y[i] <= 1.0f)
                                    << bending << " " << symmetry << " " << sensorMin << " " << sensorMax << " "
                                    << midiMin << " " << midiMax << " point " << i << " y " << y[i];
                                const int32_t entry = CurveTableEntry(y[i]);
                                // The first point has no predecessor, so it is compared with
                                // itself and counts as flat.
                                const int32_t previous = i > 0 ? CurveTableEntry(y[i - 1]) : entry;
                                const int step = (entry > previous) - (entry < previous);
                                ASSERT_TRUE(step == 0 || direction == 0 || step == direction)
                                    << bending << " " << symmetry << " " << sensorMin << " " << sensorMax << " "
                                    << midiMin << " " << midiMax << " point " << i;
                                if (step != 0)
                                    direction = step;
                            }
                        }
}

}  // namespace
