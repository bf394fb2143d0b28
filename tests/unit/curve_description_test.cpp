// The response curve in words, read from the tables the curve maths gives for slider
// settings: where the output moves, which way, how it bends; and the texts themselves.
#include <array>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/curve/curve.h"
#include "core/curve/curve_description.h"

using namespace midi_pedal;

namespace {

using Table = std::array<int32_t, CURVE_POINTS>;

struct CurveCase {
    const char* name;
    SensitivityParameters parameters;  // bending, symmetry, sensor min/max, MIDI min/max, filters
    CurveSummary expected;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

Table TableFor(const SensitivityParameters& parameters)
{
    SensorSettings sensor = DefaultSensorSettings(0);
    sensor.parameters = parameters;
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeDerivedSettings(sensor, x, y);
    return sensor.curveTable;
}

class CurveSummaryTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveSummaryTest, SaysWhereTheOutputMovesWhichWayAndHowItBends)
{
    const CurveSummary got = SummariseCurve(TableFor(GetParam().parameters));
    const CurveSummary& want = GetParam().expected;
    EXPECT_EQ(got.direction, want.direction);
    EXPECT_EQ(got.startInput, want.startInput);
    EXPECT_EQ(got.startOutput, want.startOutput);
    EXPECT_EQ(got.endInput, want.endInput);
    EXPECT_EQ(got.endOutput, want.endOutput);
    EXPECT_EQ(got.bend, want.bend);
}

using D = CurveDirection;
using B = CurveBend;

// Range ends are slider values 0..254; the table's input and output run 0..127, so a range
// end p lies at step floor(p / 2).
INSTANTIATE_TEST_SUITE_P(
    SliderSettings, CurveSummaryTest,
    ::testing::Values(
        CurveCase{"defaults", {{127, 127, 0, 254, 0, 254, 0, 0}}, {D::Rising, 0, 0, 127, 127, B::Straight}},
        CurveCase{"sensor_range", {{127, 127, 40, 200, 0, 254, 0, 0}}, {D::Rising, 20, 0, 100, 127, B::Straight}},
        CurveCase{"midi_range", {{127, 127, 0, 254, 40, 200, 0, 0}}, {D::Rising, 0, 20, 127, 100, B::Straight}},
        // A bending this slight strays by no more than the table's rounding: still straight.
        CurveCase{"slight_bending", {{140, 127, 0, 254, 0, 254, 0, 0}}, {D::Rising, 0, 0, 127, 127, B::Straight}},
        // Symmetry at the top end leaves the lower, slow-starting segment alone.
        CurveCase{"bent_up", {{200, 254, 0, 254, 0, 254, 0, 0}}, {D::Rising, 79, 0, 127, 127, B::GentleThenSteep}},
        CurveCase{"bent_down", {{200, 0, 0, 254, 0, 254, 0, 0}}, {D::Rising, 0, 0, 48, 127, B::SteepThenGentle}},
        CurveCase{"s_curve", {{200, 127, 0, 254, 0, 254, 0, 0}}, {D::Rising, 42, 0, 85, 127, B::GentleEnds}},
        CurveCase{"reverse_s", {{50, 127, 0, 254, 0, 254, 0, 0}}, {D::Rising, 0, 0, 127, 127, B::SteepEnds}},
        // A sensor range set backwards (heel above toe) turns the curve around; the bend is
        // told along the input, as the foot feels it.
        CurveCase{"reversed_sensor", {{200, 254, 254, 0, 0, 254, 0, 0}}, {D::Falling, 0, 127, 48, 0, B::SteepThenGentle}},
        CurveCase{"reversed_midi", {{127, 127, 0, 254, 254, 0, 0, 0}}, {D::Falling, 0, 127, 127, 0, B::Straight}},
        CurveCase{"flat", {{127, 127, 0, 254, 127, 127, 0, 0}}, {D::Flat, 0, 63, 127, 63, B::Straight}}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(CurveDescriptionTest, NamesTheEndsWithTheirInputStepsAndTheBend)
{
    EXPECT_EQ(CurveDescription({D::Rising, 20, 0, 100, 127, B::Straight}),
              "Output rises from 0 at input 20 to 127 at input 100. Straight line.");
    EXPECT_EQ(CurveDescription({D::Falling, 0, 127, 48, 0, B::SteepThenGentle}),
              "Output falls from 127 at input 0 to 0 at input 48. Steep at first, gentle towards the end.");
    EXPECT_EQ(CurveDescription({D::Flat, 0, 63, 127, 63, B::Straight}), "Output stays at 63 over the whole input.");
    EXPECT_EQ(PedalPositionText(53, 53), "Pedal at 53, sending 53");
    EXPECT_EQ(PedalAtEndText(true, 0), "Pedal below Sensor Min, sending 0");
    EXPECT_EQ(PedalAtEndText(false, 127), "Pedal beyond Sensor Max, sending 127");
}

}  // namespace
