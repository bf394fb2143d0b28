// A lost reply is not an unplug: a unit that stayed on the bus did not restart and still
// runs what it was last sent, so after the reconnection the window and the unit agree on
// what it runs, in and out of calibration. Values outside their ranges are said, never
// shown blank in silence. The real window against the virtual unit.
#include <fstream>

#include "core/unit/commands.h"
#include "core/unit/setting_names.h"
#include "controller_fixture.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"

using namespace midi_pedal;

namespace {

const std::string NAME = "Brannick MIDI Pedal";

class LostReplyTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_NE(Probe().Device(), nullptr);
    }

    // An edit, uploaded and not stored: the unit runs what it stores not.
    void EditAndUpload(int parameter, int value)
    {
        Probe().DragSlider(parameter, value);
        Probe().UploadTimer().Stop();
        Probe().UploadTimer().Notify();
        Probe().WaitForUnit();
        ASSERT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[static_cast<std::size_t>(parameter)], value);
        ASSERT_NE(vp::PermanentConfig(unit).sensors[0].parameters[static_cast<std::size_t>(parameter)], value);
    }

    // Runs the event loop until the window has reconnected and nothing is asked of the unit.
    void WaitUntilReconnected()
    {
        ASSERT_TRUE(RunEventLoopUntil(
            [&] {
                return Probe().Supervisor().Connected() && !Probe().Supervisor().Connecting() && !Probe().UnitBusy() &&
                       !Probe().UploadTimer().IsRunning();
            },
            15000));
    }

    // The unit runs the parameters the window's sliders show.
    void ExpectUnitRunsWhatTheWindowShows()
    {
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[static_cast<std::size_t>(k)],
                      Probe().Slider(k)->GetValue())
                << PARAMETER_LABELS[static_cast<std::size_t>(k)];
    }
};

TEST_F(LostReplyTest, AfterALostPollReplyTheWindowSendsWhatItShowsAgain)
{
    EditAndUpload(PARAM_BENDING, 60);
    const std::size_t mark = Messages().size();
    vp::DropReplyAtExchange(unit, 1);  // the next poll's reply never comes
    Probe().PollTimer().Stop();
    Probe().PollTimer().Notify();
    Probe().WaitForUnit();
    ASSERT_EQ(Messages().back(), "Controller disconnected");
    WaitUntilReconnected();

    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), 60) << "the stored settings replaced the window's";
    ExpectUnitRunsWhatTheWindowShows();
    EXPECT_EQ(MessagesFrom(mark),
              (std::vector<std::string>{"Controller disconnected", NAME + " connected",
                                        NAME + " did not answer for a moment but stayed attached: the settings the "
                                               "window shows were sent to it again"}));
    EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled()) << "the edit is still not stored";
}

// An edit's upload that comes while the unit is closed after a lost reply finds no unit; the
// unit never left and the reconnection sends the edit, so there is no failure to tell of.
TEST_F(LostReplyTest, AnEditsUploadDuringTheGapIsSentByTheReconnectionWithoutAnError)
{
    struct Case {
        const char* name;
        bool uploadAfterTheDisconnection;  // else pending when the poll goes out unanswered
    };
    for (const Case& c : {Case{"pending when the reply is lost", false}, Case{"after the disconnection", true}}) {
        SCOPED_TRACE(c.name);
        const int bending = c.uploadAfterTheDisconnection ? 71 : 61;
        const std::size_t mark = Messages().size();
        if (!c.uploadAfterTheDisconnection)
            Probe().DragSlider(PARAM_BENDING, bending);  // its upload comes while the reply is awaited or after
        vp::DropReplyAtExchange(unit, 1);
        Probe().PollTimer().Stop();
        Probe().PollTimer().Notify();
        if (c.uploadAfterTheDisconnection) {
            Probe().WaitForUnit();
            ASSERT_EQ(Messages().back(), "Controller disconnected");
            Probe().DragSlider(PARAM_BENDING, bending);
            Probe().UploadTimer().Stop();
            Probe().UploadTimer().Notify();
            Probe().WaitForUnit();
        }
        WaitUntilReconnected();
        EXPECT_EQ(MessagesFrom(mark),
                  (std::vector<std::string>{"Controller disconnected", NAME + " connected",
                                            NAME + " did not answer for a moment but stayed attached: the settings "
                                                   "the window shows were sent to it again"}));
        EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], bending);
    }
}

TEST_F(LostReplyTest, AReplugStillReadsTheStoredSettingsBackAndSendsNothing)
{
    EditAndUpload(PARAM_BENDING, 60);
    vp::Unplug(unit);
    Probe().PollTimer().Stop();
    Probe().PollTimer().Notify();
    Probe().WaitForUnit();
    ASSERT_EQ(Messages().back(), "Controller disconnected");
    vp::Replug(unit);
    vp::ClearHistory(unit);
    WaitUntilReconnected();
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), STORED_PARAMETERS[PARAM_BENDING]);
    EXPECT_EQ(ReportsWithoutPolls(unit), ExpectedReadBack()) << "something was sent to a unit that restarted";
    EXPECT_EQ(Messages().back(), "Settings stored in " + NAME + " replace the changes made while it was away");
}

TEST_F(LostReplyTest, CalibrationEndedByALostReplyPutsTheUsersSettingsBack)
{
    EditAndUpload(PARAM_SYMMETRY, 30);
    bool dialogShown = false;
    OnNextModalDialog([&](wxDialog*) {
        dialogShown = true;
        // A poll of the calibration goes unanswered; the dialog ends on it by itself.
        vp::DropReplyAtExchange(unit, 1);
    });
    Probe().Command(wxEVT_MENU, ID_CALIBRATE);
    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(Messages().back(), "Calibration stopped: the controller went away");
    WaitUntilReconnected();
    ExpectUnitRunsWhatTheWindowShows();
    EXPECT_EQ(Probe().Slider(PARAM_SYMMETRY)->GetValue(), 30);
}

// --- values outside their ranges ---------------------------------------------------------

TEST_F(LostReplyTest, APresetWithAChannelOutsideItsRangeIsSaidWithWhatIsSent)
{
    const std::string path = TestHome() + "/Odd.mxs";
    PresetRecords records{DefaultPresetRecord(0)};
    records[0].midiChannel = -1;
    const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const std::size_t mark = Messages().size();
    frame->LoadPreset(path);
    EXPECT_EQ(MessagesFrom(mark), (std::vector<std::string>{"Preset Odd loaded",
                                                            "Preset Odd holds MIDI Channel 0, outside 1..16; sent "
                                                            "as 256"}));
    Probe().UploadTimer().Stop();
    Probe().UploadTimer().Notify();
    Probe().WaitForUnit();
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].channel, 0xFF) << "the value was not sent as it is";
}

class StoredOutOfRangeTest : public LostReplyTest {
protected:
    void AddUnits() override
    {
        unit = vp::AddUnit();
        vp::UnitConfig stored = StoredConfig();
        stored.sensors[0].channel = 44;
        vp::SetPermanentConfig(unit, stored);
        vp::SetPedalPresent(unit, false);
    }
};

TEST_F(StoredOutOfRangeTest, AReadBackOfAChannelOutsideItsRangeIsSaid)
{
    const std::vector<std::string> messages = Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), NAME + " stores MIDI Channel 45, outside 1..16"),
              messages.end());
}

}  // namespace
