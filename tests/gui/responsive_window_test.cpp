// The window follows the hand while the unit is busy: a slider dragged through several
// uploads, at the unit's real pace, redraws the curve at every movement, and each upload
// carries the settings of the moment it was asked for, the last one the newest.
#include <chrono>

#include "core/unit/commands.h"
#include "controller_fixture.h"
#include "core/unit/supervision_timing.h"

using namespace midi_pedal;

namespace {

using Clock = std::chrono::steady_clock;

class ResponsiveWindowTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        ControllerTest::AddUnits();
        vp::SetLatency(unit, std::chrono::milliseconds(2));  // about half a second per upload
    }
};

TEST_F(ResponsiveWindowTest, ADragThroughSeveralUploadsIsFollowedAndTheNewestSettingsArrive)
{
    Probe().WaitForUnit();
    vp::ClearHistory(unit);
    int value = 0;
    int movesWhileBusy = 0;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(2500);
    while (Clock::now() < end) {
        value = (value + 7) % PARAMETER_MAX;
        Probe().DragSlider(PARAM_BENDING, value);
        // The curve followed this very movement, whatever the unit is doing.
        EXPECT_EQ(Probe().Sensor().parameters[PARAM_BENDING], value);
        movesWhileBusy += Probe().UnitBusy() ? 1 : 0;
        // Pauses until an upload has started now and then, so that the next movements come
        // mid-upload (whatever the machine's load; an upload takes about half a second).
        if (value % 3 == 0)
            ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().UploadTimer().IsRunning() && Probe().UnitBusy(); },
                                          EVENT_DEADLINE_MS));
        else
            RunEventLoopFor(20);
    }
    EXPECT_GT(movesWhileBusy, 0) << "no movement came while the unit was busy";

    // After the last movement: its upload follows, and the unit ends with it.
    ASSERT_TRUE(RunEventLoopUntil(
        [&] {
            return !Probe().UnitBusy() && !Probe().UploadTimer().IsRunning() &&
                vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING] == value;
        },
        10000));
    // Every upload went out whole and in one piece: no poll inside one.
    const std::vector<vp::Exchange> history = vp::History(unit);
    int inUpload = 0;
    int uploads = 0;
    for (const vp::Exchange& e : history) {
        if (e.report[1] == CONTROL_CHANGE_PACKET && e.report[3] == CC_FUNCTION &&
            e.report[4] == FUNCTION_FIRST_SENSOR) {
            EXPECT_EQ(inUpload, 0) << "an upload began inside another";
            inUpload = UPLOAD_REPORTS_PER_SENSOR;
            ++uploads;
        }
        if (inUpload > 0) {
            EXPECT_NE(e.report[1], CMD_QUERY) << "a poll interleaved with an upload";
            --inUpload;
        }
    }
    EXPECT_EQ(inUpload, 0);
    EXPECT_GE(uploads, 2);
    EXPECT_EQ(Messages().back(), "Brannick MIDI Pedal connected") << "something failed on the way";
}

}  // namespace
