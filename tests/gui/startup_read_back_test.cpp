// The window at start-up against a slow unit: it is on the screen before the unit has
// answered its read-back, plainly not showing the unit's settings yet (controls disabled, no
// curve, a status that says it is reading the unit), and then shows the stored settings as
// a start with a fast unit does: no upload, nothing to undo, no mark in the title. A preset
// loaded meanwhile, as the command line or a second start would, wins over the read-back.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>

#include "controller_fixture.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"
#include "screen/x_geometry.h"
#include "ui/frame/frame_tables.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

const std::string NAME = "Brannick MIDI Pedal";
const std::string READING = "Reading the unit's settings...";
const std::string WELCOME = "Welcome to Kelvora version 1.2";

// The read-back is nine exchanges; at 50 ms each the window has long been mapped when it ends.
constexpr std::chrono::milliseconds SLOW_UNIT_LATENCY{50};

// The polls' reports since the read-back: enough of them span far more than an edit's
// 250 ms upload delay, so an upload that was to follow the read-back has been sent.
std::size_t Polls(int unit)
{
    std::size_t polls = 0;
    for (const vp::Exchange& e : vp::History(unit))
        polls += IsPoll(e);
    return polls;
}

// The window built as the program builds it, against one slow unit with stored settings
// unlike the defaults; the test shows it and watches the start-up.
class SlowUnitAtStartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vp::Reset();
        unit = vp::AddUnit();
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::SetPedalPresent(unit, false);
        vp::SetLatency(unit, SLOW_UNIT_LATENCY);
    }

    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->ProcessIdle();
        }
        vp::Reset();
    }

    // Builds and shows the window, and waits until the X server has mapped it (or the
    // start-up's read-back has ended first, which the test then reports).
    void ShowTheWindow()
    {
        frame = new MidiMainFrame(BASE_TITLE);
        builtWhileReading = Probe().Supervisor().StartingUp();
        frame->Show();
        ASSERT_TRUE(RunEventLoopUntil([&] { return Mapped() || !Probe().Supervisor().StartingUp(); },
                                      EVENT_DEADLINE_MS));
        ASSERT_TRUE(RunEventLoopUntil([&] { return Mapped(); }, EVENT_DEADLINE_MS)) << "the window never mapped";
    }

    bool Mapped() const { return !XWindowRect(frame).IsEmpty(); }
    MainFrameProbe Probe() const { return MainFrameProbe(frame); }
    std::vector<std::string> Messages() const { return LogMessages(frame); }

    // Every control of the sensor page that takes an edit, and Make permanent.
    std::vector<wxWindow*> EditingControls() const
    {
        std::vector<wxWindow*> controls;
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            controls.push_back(Probe().Slider(k));
        for (const int id : {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY})
            controls.push_back(Probe().List(id));
        controls.push_back(frame->FindWindow(ID_RESET_SENSITIVITY));
        controls.push_back(Probe().MakePermanentButton());
        return controls;
    }

    void ExpectTheStoredSettingsShown() const
    {
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            EXPECT_EQ(Probe().Slider(k)->GetValue(), STORED_PARAMETERS[k]) << k;
        EXPECT_EQ(Probe().List(ID_MIDI_CHANNEL)->GetSelection(), STORED_CHANNEL);
        EXPECT_EQ(Probe().List(ID_MIDI_MESSAGE)->GetSelection(), STORED_MESSAGE);
        EXPECT_EQ(Probe().List(ID_MIDI_CC)->GetSelection(), STORED_CONTROLLER);
        EXPECT_EQ(Probe().List(ID_JACK_POLARITY)->GetSelection(), STORED_POLARITY);
        EXPECT_EQ(Probe().Plot()->GetSeriesCount(), SENSOR_COUNT);
    }

    MidiMainFrame* frame = nullptr;
    bool builtWhileReading = false;
    int unit = -1;
};

TEST_F(SlowUnitAtStartUpTest, TheWindowMapsBeforeTheReadBackThenShowsTheStoredSettingsWithoutAnUpload)
{
    ASSERT_NO_FATAL_FAILURE(ShowTheWindow());
    EXPECT_TRUE(builtWhileReading) << "the window's construction waited for the read-back";
    ASSERT_TRUE(Probe().Supervisor().StartingUp()) << "the window mapped only once the read-back had ended";
    EXPECT_LT(vp::History(unit).size(), ExpectedReadBack().size());

    // Reading the unit: said so, and nothing that could pass for its settings.
    EXPECT_EQ(StatusText(frame, 1), READING);
    for (wxWindow* control : EditingControls())
        EXPECT_FALSE(control->IsEnabled()) << control->GetName();
    EXPECT_EQ(Probe().Plot()->GetSeriesCount(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{WELCOME, "Copyright (C) 2026 Brannick. All rights reserved."}));

    ASSERT_TRUE(WaitForStartupConnection(frame));
    ExpectTheStoredSettingsShown();
    EXPECT_EQ(StatusText(frame, 1), NAME + " connected");
    // Live again; the unit's message sends no controller number, so the CC list offers none.
    for (wxWindow* control : EditingControls())
        EXPECT_TRUE(control->IsEnabled() || control == Probe().MakePermanentButton() ||
                    control == Probe().List(ID_MIDI_CC))
            << control->GetName();
    EXPECT_TRUE(Probe().Page()->IsEnabled());
    // The unit stores what the window shows: nothing to make permanent.
    EXPECT_FALSE(Probe().MakePermanentButton()->IsEnabled());
    EXPECT_EQ(Messages().back(), NAME + " connected");
    EXPECT_EQ(Messages().size(), 3u);

    // No edit: nothing to undo, no mark, and no upload follows.
    EXPECT_TRUE(Probe().Edits().History().Empty());
    EXPECT_FALSE(Probe().MenuEnabled(wxID_UNDO));
    EXPECT_EQ(frame->GetTitle(), BASE_TITLE);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Polls(unit) >= 6; }, EVENT_DEADLINE_MS));
    EXPECT_EQ(ReportsWithoutPolls(unit), ExpectedReadBack());
    EXPECT_FALSE(Probe().UploadTimer().IsRunning());
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], STORED_PARAMETERS[PARAM_BENDING]);
}

// A preset loaded while the unit is read (the command line's, a second start's) is applied
// once the read-back has ended: its values win, and it reaches the unit as a load does.
TEST_F(SlowUnitAtStartUpTest, APresetLoadedWhileReadingWinsOverTheReadBack)
{
    ASSERT_NO_FATAL_FAILURE(ShowTheWindow());
    ASSERT_TRUE(Probe().Supervisor().StartingUp());

    // A preset with Bending 90, unlike the unit's settings and the defaults.
    const fs::path preset = fs::path(TestHome()) / "Gig.mxs";
    PresetRecords records{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        records[s] = DefaultPresetRecord(s);
    records[0].parameters[PARAM_BENDING] = 90;
    const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
    std::ofstream(preset, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const std::size_t logged = Messages().size();
    EXPECT_TRUE(frame->LoadPreset(preset.string()));
    // Held: nothing of it yet, in the window or the log.
    EXPECT_TRUE(Probe().Supervisor().StartingUp());
    EXPECT_EQ(Messages().size(), logged);
    EXPECT_NE(Probe().Slider(PARAM_BENDING)->GetValue(), 90);

    ASSERT_TRUE(WaitForStartupConnection(frame));
    vp::SetLatency(unit, std::chrono::milliseconds(0));  // the upload that follows is 274 exchanges
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), 90);
    EXPECT_EQ(frame->GetTitle(), std::string(BASE_TITLE) + " - Gig");
    const std::vector<std::string> all = Messages();
    const std::vector<std::string> after(all.begin() + static_cast<long>(logged), all.end());
    EXPECT_EQ(after, (std::vector<std::string>{NAME + " connected", "Preset Gig loaded"}));
    // The load is the one step to undo, back to the unit's stored settings.
    EXPECT_EQ(Probe().MenuLabel(wxID_UNDO), "Undo Load preset Gig");
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING] == 90; }, EVENT_DEADLINE_MS))
        << "the preset never reached the unit";
}

// Without a unit the start-up says so after the welcome, as before, and the window is live.
TEST_F(SlowUnitAtStartUpTest, WithoutAUnitTheWindowWaitsForOneAndTakesEdits)
{
    vp::Reset();
    ASSERT_NO_FATAL_FAILURE(ShowTheWindow());
    ASSERT_TRUE(WaitForStartupConnection(frame));
    EXPECT_EQ(Messages().back(), "Waiting for controller...");
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(StatusText(frame, 1), "No controller detected");
    for (wxWindow* control : EditingControls())
        EXPECT_TRUE(control->IsEnabled()) << control->GetName();
    EXPECT_EQ(Probe().Plot()->GetSeriesCount(), SENSOR_COUNT);
}

}  // namespace
