// Placement of the live marker on the curve for a reading: inner ends of the flat
// stretches, the search and its fraction, and the marker timeout.
#include <cmath>

#include <gtest/gtest.h>

#include "core/curve/curve.h"
#include "core/curve/tracking.h"

using namespace midi_pedal;

namespace {

using Table = std::array<int32_t, CURVE_POINTS>;

// Keeps the two plotted series beside the integer table they belong to, so a placement found in
// the table can be checked against what is drawn.
struct Curve {
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    Table table;
};

// The MIDI limits are in half steps of the output: 254 gives 127 and 100 gives 50. A minimum above
// the maximum gives a falling curve. The table is copied out because the sensor settings end with
// this call.
Curve CurveFor(int32_t bending, int32_t midiMin = 0, int32_t midiMax = 254)
{
    SensorSettings sensor = DefaultSensorSettings(0);
    sensor.parameters[PARAM_BENDING] = bending;
    sensor.parameters[PARAM_MIDI_MIN] = midiMin;
    sensor.parameters[PARAM_MIDI_MAX] = midiMax;
    Curve curve{};
    ComputeDerivedSettings(sensor, curve.x, curve.y);
    curve.table = sensor.curveTable;
    return curve;
}

// Where the plot shows a marker: the interpolated point snapped to the 1/127 grid.
double Snapped(const float* values, const MarkerPlacement& m)
{
    // The next point is read just for a nonzero fraction, so a marker on the last point, 127,
    // doesn't reach past the series. For point 67 and fraction 5/6 on the x series, the position
    // is 67.83 of 127 and snaps to 68/127.
    double position = values[m.pointIndex];
    if (m.fraction != 0.0f)
        position = values[m.pointIndex] + (values[m.pointIndex + 1] - values[m.pointIndex]) * m.fraction;
    return std::floor(position * 127 + 0.5) / 127;
}

// One expected placement. The timeout tells the two kinds apart: 400 for a marker on an end of the
// curve, 800 for one found between two points.
struct Case {
    uint32_t reading;
    int point;
    float fraction;
    int timeoutMs;
};

void ExpectPlacements(const Table& table, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const MarkerPlacement m = PlaceMarker(table, c.reading);
        EXPECT_EQ(m.pointIndex, c.point) << "reading " << c.reading;
        // Fractions are compared exactly, so an expected quotient has to be rounded to float in
        // the same way as the computed one.
        EXPECT_EQ(m.fraction, c.fraction) << "reading " << c.reading;
        EXPECT_EQ(m.timeoutMs, c.timeoutMs) << "reading " << c.reading;
    }
}

TEST(TrackingTest, IdentityCurve)
{
    const Curve curve = CurveFor(127);
    // A reading that equals a table entry is reached from the point before it: 64 gives point 63
    // with fraction 1, not point 64 with fraction 0. Readings at or above the highest output, 127,
    // go to the last point with fraction 0.
    ExpectPlacements(curve.table, {
                                      {0, 0, 0.0f, 400},
                                      {1, 0, 1.0f, 800},
                                      {64, 63, 1.0f, 800},
                                      {126, 125, 1.0f, 800},
                                      {127, 127, 0.0f, 400},
                                      {200, 127, 0.0f, 400},
                                  });
    const MarkerPlacement m = PlaceMarker(curve.table, 64);
    EXPECT_EQ(Snapped(curve.x, m), 64 / 127.0);
    EXPECT_EQ(Snapped(curve.y, m), 64 / 127.0);
}

TEST(TrackingTest, SCurveUsesTheInnerEndsOfItsFlatStretches)
{
    const Curve curve = CurveFor(200);
    // Reading 0 is sent by inputs 0 to 42 and reading 127 by inputs 85 to 127. The marker takes
    // the end of each stretch that touches the slope, not the border of the plot. The largest
    // unsigned value would be -1 if compared as signed, and would land on the low end.
    ExpectPlacements(curve.table, {
                                      {0, 42, 0.0f, 400},
                                      {64, 63, static_cast<float>(6.0 / 11.0), 800},
                                      {100, 67, static_cast<float>(5.0 / 6.0), 800},
                                      {127, 85, 0.0f, 400},
                                      {128, 85, 0.0f, 400},
                                      {0xFFFFFFFFu, 85, 0.0f, 400},  // compared unsigned
                                  });
    // Pins the float nearest to 6/11 as a literal, apart from the division used in the table
    // above.
    EXPECT_EQ(PlaceMarker(curve.table, 64).fraction, 0.54545456f);

    // Point 63 plus 6/11 is 63.55, which snaps to 64, so the marker is drawn on the grid in both
    // directions.
    const MarkerPlacement at64 = PlaceMarker(curve.table, 64);
    EXPECT_EQ(Snapped(curve.x, at64), 64 / 127.0);
    EXPECT_EQ(Snapped(curve.y, at64), 64 / 127.0);
    const MarkerPlacement at100 = PlaceMarker(curve.table, 100);
    EXPECT_EQ(Snapped(curve.x, at100), 68 / 127.0);
    EXPECT_EQ(Snapped(curve.y, at100), 100 / 127.0);
}

TEST(TrackingTest, FallingCurve)
{
    // With the limits swapped the output falls from 127 to 0, so low readings belong to the right
    // end and high ones to the left.
    const Curve curve = CurveFor(127, 254, 0);
    ExpectPlacements(curve.table, {
                                      {0, 127, 0.0f, 400},
                                      {127, 0, 0.0f, 400},
                                      {200, 0, 0.0f, 400},
                                      {64, 62, 1.0f, 800},
                                  });
    // Input and output add up to 127 here, so reading 64 belongs to input 63. It is reached from
    // point 62 with fraction 1.
    const MarkerPlacement m = PlaceMarker(curve.table, 64);
    EXPECT_EQ(Snapped(curve.x, m), 63 / 127.0);
    EXPECT_EQ(Snapped(curve.y, m), 64 / 127.0);
}

TEST(TrackingTest, ConstantCurve)
{
    // Both limits are 100, which halves to 50 for every input, so no slope is left to search.
    const Curve curve = CurveFor(127, 100, 100);
    for (int32_t entry : curve.table)
        ASSERT_EQ(entry, 50);
    // A reading up to the constant value takes the first point and a higher one the last. Reading
    // 50 matches both ends, and the start wins.
    ExpectPlacements(curve.table, {
                                      {0, 0, 0.0f, 400},
                                      {50, 0, 0.0f, 400},
                                      {51, 127, 0.0f, 400},
                                      {255, 127, 0.0f, 400},
                                  });
}

// On every computed curve and for every byte the unit can report, the marker lands within
// the series, and inside the curve the interpolated output is the reading itself.
TEST(TrackingTest, MarkerMatchesTheReadingOnComputedCurves)
{
    for (int32_t bending : {0, 54, 127, 200, 254}) {
        // The pairs give a rising, a falling, a narrowed and a constant curve. With 20 and 230 the
        // outputs run from 10 to 115, so readings outside that span must fall on the ends.
        for (auto [midiMin, midiMax] : {std::pair{0, 254}, {254, 0}, {20, 230}, {100, 100}}) {
            const Curve curve = CurveFor(bending, midiMin, midiMax);
            for (uint32_t reading = 0; reading <= 255; ++reading) {
                SCOPED_TRACE(testing::Message() << "bending " << bending << " midi " << midiMin << ".."
                                                << midiMax << " reading " << reading);
                const MarkerPlacement m = PlaceMarker(curve.table, reading);
                ASSERT_GE(m.pointIndex, 0);
                ASSERT_LE(m.pointIndex, 127);
                ASSERT_GE(m.fraction, 0.0f);
                ASSERT_LE(m.fraction, 1.0f);
                // A reading on a flat end names that end: every input up to (or from) the
                // marker's point sends it.
                ASSERT_EQ(m.edge == MarkerEdge::none, m.timeoutMs == 800);
                // A start edge promises the same output for all inputs from 0 up to the point, an
                // end edge for all inputs from the point up to 127.
                for (int k = 0; k < CURVE_POINTS; ++k) {
                    if ((m.edge == MarkerEdge::start && k <= m.pointIndex) ||
                        (m.edge == MarkerEdge::end && k >= m.pointIndex)) {
                        ASSERT_EQ(curve.table[k], curve.table[m.pointIndex]) << "input " << k;
                    }
                }
                if (m.timeoutMs == 800) {
                    ASSERT_GT(m.fraction, 0.0f);
                    // Must hold before the next table entry is read below; the assertion ends the
                    // test instead of reading past the table.
                    ASSERT_LT(m.pointIndex, 127);
                    const int32_t t0 = curve.table[m.pointIndex];
                    const int32_t t1 = curve.table[m.pointIndex + 1];
                    // Interpolating forward again must give the reading back. On a falling curve
                    // the difference is negative and the same formula holds. The tolerance covers
                    // the rounding of the float fraction.
                    EXPECT_NEAR(t0 + (t1 - t0) * static_cast<double>(m.fraction), reading, 1e-5);
                } else {
                    ASSERT_EQ(m.timeoutMs, 400);
                    ASSERT_EQ(m.fraction, 0.0f);
                }
            }
        }
    }
}

// Tables that are not monotone are never computed; they must still give a point inside the
// table and a finite fraction.
TEST(TrackingTest, TableThatIsNotMonotoneStaysInBounds)
{
    // The zigzag crosses most readings in every segment, so a search that relies on order has no
    // single answer.
    Table zigzag{};
    for (int k = 0; k < CURVE_POINTS; ++k)
        zigzag[k] = (k % 2) ? 127 : 0;
    // Both ends are 0 and the only other value is at input 126, so equal ends don't mean a
    // constant table here.
    Table spike{};
    spike[126] = 127;
    for (const Table& table : {zigzag, spike}) {
        for (uint32_t reading = 0; reading <= 255; ++reading) {
            const MarkerPlacement m = PlaceMarker(table, reading);
            ASSERT_GE(m.pointIndex, 0);
            ASSERT_LE(m.pointIndex, 127);
            // Two equal neighbours would make the divisor zero, and the fraction infinite or not a
            // number.
            ASSERT_TRUE(std::isfinite(m.fraction));
            // A nonzero fraction needs a following point, so it can't go with point 127.
            ASSERT_TRUE(m.fraction == 0.0f || m.pointIndex < 127);
        }
    }
}

TEST(TrackingTest, SeriesIndexCountsActiveSensorsBelow)
{
    // With default settings in all places, a sensor's series index equals its own number, from 0
    // for the first sensor to the count less one for the last.
    std::array<SensorSettings, SENSOR_COUNT> sensors{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        sensors[s] = DefaultSensorSettings(s);
    EXPECT_EQ(TrackingSeriesIndex(sensors, 0), 0);
    EXPECT_EQ(TrackingSeriesIndex(sensors, SENSOR_COUNT - 1), SENSOR_COUNT - 1);
}

}  // namespace

namespace {

// A steep curve: the output rises from 0 to 127 between inputs 60 and 67 only. Outputs at
// the ends come from any input below or beyond that stretch.
TEST(TrackingTest, ASteepCurveNamesItsFlatEnds)
{
    SensorSettings sensor = DefaultSensorSettings(0);
    // Sensor limits are halved like the MIDI limits: 120 and 134 put the slope between inputs 60
    // and 67.
    sensor.parameters[PARAM_SENSOR_MIN] = 120;
    sensor.parameters[PARAM_SENSOR_MAX] = 134;
    Curve curve{};
    ComputeDerivedSettings(sensor, curve.x, curve.y);
    struct EdgeCase {
        uint32_t reading;
        MarkerEdge edge;
    };
    // Reading 255 lies above the highest output and still names the end, as 127 does.
    for (const EdgeCase& c : {EdgeCase{0, MarkerEdge::start}, EdgeCase{64, MarkerEdge::none},
                              EdgeCase{127, MarkerEdge::end}, EdgeCase{255, MarkerEdge::end}}) {
        const MarkerPlacement m = PlaceMarker(sensor.curveTable, c.reading);
        EXPECT_EQ(m.edge, c.edge) << "reading " << c.reading;
        if (c.edge == MarkerEdge::none) {
            // The marker's point is the one before the reading's place on the slope, so the lower
            // bound leaves room for one point below input 60.
            EXPECT_GE(m.pointIndex, 59);
            EXPECT_LE(m.pointIndex, 67);
        }
    }
}

}  // namespace
