// The window's curve update and live tracking: sliders into the record and the plot, the
// marker placed for a reading, and its timeout.
#include <chrono>

#include <gtest/gtest.h>

#include "core/curve/curve.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"

using namespace midi_pedal;

namespace {

using CurveUpdateTest = MainFrameTest;

std::array<int32_t, CURVE_POINTS> ExpectedTable(const SensitivityParameters& parameters)
{
    SensorSettings sensor = DefaultSensorSettings(0);
    sensor.parameters = parameters;
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeDerivedSettings(sensor, x, y);
    return sensor.curveTable;
}

void ExpectMarkerAt(XYPlot* plot, int xSteps, int ySteps)
{
    ASSERT_TRUE(plot->IsMarkerShown(0));
    const wxRealPoint at = plot->GetMarkerPosition(0);
    EXPECT_DOUBLE_EQ(at.x, xSteps / 127.0);
    EXPECT_DOUBLE_EQ(at.y, ySteps / 127.0);
}

TEST_F(CurveUpdateTest, SlidersDriveTheRecordAndThePlot)
{
    MainFrameProbe probe(frame);
    SensorSettings& sensor = probe.Sensor();
    for (int k = 0; k < CURVE_POINTS; ++k)
        ASSERT_EQ(sensor.curveTable[k], k);
    EXPECT_EQ(sensor.attackCoefficient, COEFFICIENT_MAX);
    EXPECT_EQ(sensor.decayCoefficient, COEFFICIENT_MAX);
    EXPECT_EQ(probe.Plot()->GetSeriesCount(), 1);

    probe.DragSlider(PARAM_BENDING, 200);
    EXPECT_EQ(sensor.parameters[PARAM_BENDING], 200);
    const auto bent = ExpectedTable(sensor.parameters);
    EXPECT_EQ(sensor.curveTable, bent);
    EXPECT_EQ(sensor.curveTable[64], 69);

    // A filter slider recomputes the coefficients and re-plots the same single curve.
    probe.DragSlider(PARAM_ATTACK_FILTER, 50);
    probe.DragSlider(PARAM_DECAY_FILTER, 254);
    EXPECT_EQ(sensor.attackCoefficient, 238);
    EXPECT_EQ(sensor.decayCoefficient, 10);
    EXPECT_EQ(sensor.curveTable, bent);
    EXPECT_EQ(probe.Plot()->GetSeriesCount(), 1);
    EXPECT_EQ(probe.Plot()->GetPenCount(), 1);

    // The sliders are the source: a parameter changed behind their back is overwritten.
    sensor.parameters[PARAM_BENDING] = 5;
    MainFrameProbe(frame).UpdateCurves();
    EXPECT_EQ(sensor.parameters[PARAM_BENDING], 200);
    EXPECT_EQ(sensor.curveTable, bent);
}

TEST_F(CurveUpdateTest, ReadingPlacesTheMarkerAndArmsTheTimer)
{
    MainFrameProbe probe(frame);
    probe.DragSlider(PARAM_BENDING, 200);

    MainFrameProbe(frame).TrackReading(0, 100);
    ExpectMarkerAt(probe.Plot(), 68, 100);
    EXPECT_TRUE(probe.TrackTimer().IsRunning());
    EXPECT_TRUE(probe.TrackTimer().IsOneShot());
    EXPECT_EQ(probe.TrackTimer().GetInterval(), 800);

    MainFrameProbe(frame).TrackReading(0, 0);  // inner end of the flat start
    ExpectMarkerAt(probe.Plot(), 42, 0);
    EXPECT_EQ(probe.TrackTimer().GetInterval(), 400);

    MainFrameProbe(frame).TrackReading(0, 255);  // inner end of the flat tail
    ExpectMarkerAt(probe.Plot(), 85, 127);
    EXPECT_EQ(probe.TrackTimer().GetInterval(), 400);
}

// Judged by the clock once the marker has gone: a timer never fires early, so the marker
// can go no sooner than its timeout after the last reading, however busy the machine (a
// "still shown" sample after a fixed pause fails when the machine stalls past the timeout).
TEST_F(CurveUpdateTest, MarkerDisappearsAfterTheLastReading)
{
    using Clock = std::chrono::steady_clock;
    MainFrameProbe probe(frame);
    XYPlot* plot = probe.Plot();

    auto read = Clock::now();
    MainFrameProbe(frame).TrackReading(0, 0);  // at a flat end: 400 ms
    EXPECT_TRUE(plot->IsMarkerShown(0));
    ASSERT_TRUE(RunEventLoopUntil([&] { return !plot->IsMarkerShown(0); }, EVENT_DEADLINE_MS));
    EXPECT_GE(Clock::now() - read, std::chrono::milliseconds(400));

    MainFrameProbe(frame).TrackReading(0, 64);  // inside the curve: 800 ms, restarted by each reading
    RunEventLoopFor(500);                       // the pace of the readings, not a wait for a result
    read = Clock::now();
    MainFrameProbe(frame).TrackReading(0, 64);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !plot->IsMarkerShown(0); }, EVENT_DEADLINE_MS));
    EXPECT_GE(Clock::now() - read, std::chrono::milliseconds(800)) << "a new reading restarts the timeout";
}

TEST_F(CurveUpdateTest, InactiveSensorIsNeitherTrackedNorPlotted)
{
    MainFrameProbe probe(frame);
    probe.Sensor().active = false;

    MainFrameProbe(frame).TrackReading(0, 64);
    EXPECT_FALSE(probe.Plot()->IsMarkerShown(0));
    EXPECT_FALSE(probe.TrackTimer().IsRunning());

    // Its record still follows the sliders.
    probe.DragSlider(PARAM_BENDING, 254);
    EXPECT_EQ(probe.Sensor().curveTable, ExpectedTable(probe.Sensor().parameters));
    EXPECT_EQ(probe.Sensor().curveTable[63], 29);
    probe.Sensor().active = true;
}

}  // namespace
