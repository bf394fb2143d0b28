// The edges where an edit could be lost or a failure reported as success: closing the
// window with an upload pending, making permanent what was never sent whole, a store
// that goes wrong, replies that come late, and a reconnection that replaces the
// window's values. The real window against the virtual unit.
#include <chrono>

#include <wx/button.h>

#include "core/unit/commands.h"
#include "controller_fixture.h"
#include "core/unit/supervision_timing.h"

using namespace midi_pedal;

namespace {

const std::string NAME = "Brannick MIDI Pedal";

class UnitEdgesTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_NE(Probe().Device(), nullptr);
        vp::ClearHistory(unit);
    }

    // What the window shows of sensor 0's stored fields, in the unit's terms.
    vp::SensorConfig Shown() const
    {
        vp::SensorConfig shown{};
        for (int j = 0; j < PARAMETER_COUNT; ++j)
            shown.parameters[j] = static_cast<uint8_t>(Probe().Slider(j)->GetValue());
        shown.channel = static_cast<uint8_t>(Probe().Sensor().midiChannel);
        shown.controller = static_cast<uint8_t>(Probe().Sensor().midiCC);
        return shown;
    }

    static void ExpectSameSettings(const vp::SensorConfig& unitHolds, const vp::SensorConfig& shown)
    {
        EXPECT_EQ(unitHolds.parameters, shown.parameters);
        EXPECT_EQ(unitHolds.channel, shown.channel);
        EXPECT_EQ(unitHolds.controller, shown.controller);
    }
};

TEST_F(UnitEdgesTest, ClosingRightAfterAnEditSendsItFirst)
{
    Probe().DragSlider(PARAM_BENDING, 33);
    Probe().PickListEntry(ID_MIDI_CHANNEL, 6);
    ASSERT_TRUE(Probe().UploadTimer().IsRunning());
    const vp::SensorConfig shown = Shown();
    frame->Close(true);
    DestroyFrame();
    ExpectSameSettings(vp::CurrentConfig(unit).sensors[0], shown);
    EXPECT_EQ(vp::OpenHandles(unit), 0);
}

TEST_F(UnitEdgesTest, AFailureWhileClosingGoesToStandardErrorAndTheWindowStillCloses)
{
    Probe().DragSlider(PARAM_BENDING, 33);
    vp::SetRepliesDropped(unit, true);
    testing::internal::CaptureStderr();
    frame->Close(true);
    DestroyFrame();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Error communicating with controller: no reply within 1000 ms"), std::string::npos)
        << written;
    EXPECT_EQ(vp::OpenHandles(unit), 0);
}

TEST_F(UnitEdgesTest, MakePermanentRightAfterAnEditStoresTheEdit)
{
    Probe().DragSlider(PARAM_SYMMETRY, 30);
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    EXPECT_EQ(Messages().back(), "Permanent changes successful");
    EXPECT_FALSE(Probe().UploadTimer().IsRunning()) << "the edit would be uploaded a second time";
    EXPECT_FALSE(Probe().MakePermanentButton()->IsEnabled());
    ExpectSameSettings(vp::PermanentConfig(unit).sensors[0], Shown());
}

TEST_F(UnitEdgesTest, MakePermanentAfterAnAbandonedUploadSendsEverythingAgainFirst)
{
    Probe().DragSlider(PARAM_BENDING, 40);
    vp::DropReplyAtExchange(unit, 100);  // in the middle of the curve
    MainFrameProbe(frame).UploadSettings();
    ASSERT_EQ(Messages().back(), "Error communicating with controller: no reply within 1000 ms");
    vp::ClearHistory(unit);

    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    EXPECT_EQ(Messages().back(), "Permanent changes successful");
    const std::vector<vp::Report> sent = ReportsWithoutPolls(unit);
    ASSERT_GE(sent.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR + 1));
    EXPECT_EQ(sent[UPLOAD_REPORTS_PER_SENSOR],
              (vp::Report{0x00, 0x0B, 0xB0, 0x53, 0x01, 0x00, 0x00, 0x00, 0x00}))
        << "the store command came before the whole configuration";
    ExpectSameSettings(vp::PermanentConfig(unit).sensors[0], Shown());
}

TEST_F(UnitEdgesTest, AStoreThatGoesWrongIsNamedAndTheButtonStays)
{
    Probe().DragSlider(PARAM_BENDING, 250);
    vp::SetStoreCorruption(unit, PARAM_BENDING);  // stores 251
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    EXPECT_EQ(Messages().back(), "Stored settings differ: Bending 250 was stored as 251");
    EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled());

    vp::SetStoreCorruption(unit, -1);
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    EXPECT_EQ(Messages().back(), "Permanent changes successful");
    EXPECT_FALSE(Probe().MakePermanentButton()->IsEnabled());
}

// A reply that comes after its timeout stays queued: it must not be taken for the
// answer to a later request. The event loop does not run here, so no poll comes between.
TEST_F(UnitEdgesTest, ALateReplyIsNeverTakenForALaterAnswer)
{
    // An upload whose first control change is answered late fails there...
    Probe().DragSlider(PARAM_BENDING, 77);
    vp::SetLatency(unit, std::chrono::milliseconds(CONTROL_REPLY_TIMEOUT_MS + 50));
    MainFrameProbe(frame).UploadSettings();
    ASSERT_EQ(Messages().back(), "Error communicating with controller: no reply within 1000 ms");
    vp::SetLatency(unit, std::chrono::milliseconds(0));
    // ...and every exchange after it is answered by its own reply.
    InputReport reply{};
    for (int j = 0; j < PARAMETER_COUNT; ++j) {
        ASSERT_TRUE(MainFrameProbe(frame).ExchangeReport(ReadParameterReport(0, j), reply));
        EXPECT_EQ(reply[0], CMD_READ_PARAMETER);
        EXPECT_EQ(reply[2], j) << "parameter " << j << " got the answer to another question";
    }

    // A raw exchange answered late, then polls: each reads the pedal where it is now.
    vp::SetPedalPresent(unit, true);
    vp::SetLatency(unit, std::chrono::milliseconds(RAW_REPLY_TIMEOUT_MS + 30));
    EXPECT_FALSE(MainFrameProbe(frame).ExchangeReport(ReadParameterReport(0, PARAM_SYMMETRY), reply));
    vp::SetLatency(unit, std::chrono::milliseconds(0));
    for (int position : {40, 90, 10}) {
        SCOPED_TRACE(position);
        vp::SetPedalPosition(unit, position);
        ASSERT_TRUE(MainFrameProbe(frame).ExchangeReport(PollReport(), reply));
        EXPECT_NE(reply[POLL_FLAG_OFFSET], 0);
        EXPECT_EQ(reply[0], vp::CurrentConfig(unit).sensors[0].curve[static_cast<std::size_t>(position)]);
    }
}

class ReconnectionTest : public UnitEdgesTest {};

TEST_F(ReconnectionTest, OfflineEditsGiveWayToTheStoredSettingsAndThatIsSaid)
{
    // A preset in the title, then edits while the unit is away.
    const std::string path = TestHome() + "/Live.mxs";
    ASSERT_TRUE(Probe().SavePresetTo(wxString::FromUTF8(path)));
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", 700));
    Probe().DragSlider(PARAM_BENDING, 12);
    ASSERT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live*");

    vp::ClearHistory(unit);
    vp::Replug(unit);
    ASSERT_TRUE(WaitForLastMessage("Settings stored in " + NAME + " replace the changes made while it was away",
                                   1500));
    EXPECT_EQ(Messages()[Messages().size() - 2], NAME + " connected");
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller");
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), STORED_PARAMETERS[PARAM_BENDING]);
    RunEventLoopFor(2 * UPLOAD_DELAY_MS);
    EXPECT_EQ(ReportsWithoutPolls(unit), ExpectedReadBack()) << "connecting never uploads";
}

TEST_F(ReconnectionTest, AReconnectionWithoutOwnChangesSaysNothingMore)
{
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", 700));
    vp::Replug(unit);
    ASSERT_TRUE(WaitForLastMessage(NAME + " connected", 1500));
    RunEventLoopFor(100);
    EXPECT_EQ(Messages().back(), NAME + " connected");
}

}  // namespace
