// Editing on the real window: the upload delay, the title mark, the lists, the menu actions.
#include <chrono>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include "gui/xyplot_test_frame.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "support/report_log_times.h"
#include "ui/sensor_page/midi_validator.h"
#include "core/unit/supervision_timing.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

using Clock = std::chrono::steady_clock;

// Uploads that have started since the history was cleared: each one begins with 0B B0 53 04.
int UploadsStarted()
{
    int count = 0;
    for (const virtual_pedal::Exchange& exchange : virtual_pedal::History(0)) {
        const auto& r = exchange.report;
        count += r[1] == 0x0B && r[2] == 0xB0 && r[3] == 0x53 && r[4] == 0x04 ? 1 : 0;
    }
    return count;
}

class EditingTest : public MainFrameTest {
protected:
    void SetUpUnit() override { virtual_pedal::AddUnit(); }

    void SetUp() override
    {
        MainFrameTest::SetUp();
        ASSERT_NE(MainFrameProbe(frame).Device(), nullptr);
        virtual_pedal::ClearHistory(0);
    }
};

TEST_F(EditingTest, ABurstOfSliderMovesGivesOneUploadAfterTheLast)
{
    MainFrameProbe probe(frame);
    const std::string reportLog = TestHome() + "/burst-reports.log";
    virtual_pedal::SetReportLog(reportLog);
    std::vector<std::chrono::system_clock::time_point> moves;
    const auto start = Clock::now();
    int value = 127;
    while (Clock::now() - start < std::chrono::seconds(2)) {
        probe.DragSlider(PARAM_BENDING, ++value % 255);
        moves.push_back(std::chrono::system_clock::now());
        RunEventLoopFor(40);
    }
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return UploadsStarted() > 0 && !probe.UploadTimer().IsRunning() && !probe.UnitBusy(); },
                          EVENT_DEADLINE_MS));
    // Judged by the unit's clock. A move that no other follows within the upload delay ends
    // a burst: the last one, or one before a pause the machine's load forced on the test.
    // Each upload needs a burst's end of its own, and begins at least the delay after it
    // (the n-th upload after the n-th end); so on a quiet machine there is one upload, after
    // the last move. The first report may be written after the next move: the worker is a
    // thread of its own.
    const auto uploads = ReportTimes(reportLog, "unit 0 > 00 0B B0 53 04");
    const auto delay = std::chrono::milliseconds(UPLOAD_DELAY_MS);
    const auto stampSlack = std::chrono::milliseconds(5);  // the log's whole milliseconds
    std::vector<std::chrono::system_clock::time_point> burstEnds;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (i + 1 == moves.size() || moves[i + 1] - moves[i] >= delay - stampSlack)
            burstEnds.push_back(moves[i]);
    ASSERT_GE(uploads.size(), 1u);
    ASSERT_LE(uploads.size(), burstEnds.size()) << "an upload began inside a burst of moves";
    for (std::size_t n = 0; n < uploads.size(); ++n)
        EXPECT_GE(uploads[n] - burstEnds[n], delay - stampSlack) << "upload " << n << " came early";
    EXPECT_EQ(static_cast<std::size_t>(UploadsStarted()), uploads.size());
    EXPECT_EQ(virtual_pedal::CurrentConfig(0).sensors[0].parameters[PARAM_BENDING], value % 255);
}

TEST_F(EditingTest, AListChoiceUploadsAndEnablesMakePermanentWithoutMarkingTheTitle)
{
    MainFrameProbe probe(frame);
    frame->SetTitle("Brannick MIDI Pedal Controller - Live");
    EXPECT_FALSE(probe.MakePermanentButton()->IsEnabled());
    const auto curveBefore = probe.Sensor().curveTable;

    probe.PickListEntry(ID_MIDI_CHANNEL, 4);
    EXPECT_EQ(probe.Sensor().midiChannel, 4);
    EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live");
    EXPECT_EQ(probe.Sensor().curveTable, curveBefore);
    ASSERT_TRUE(
        RunEventLoopUntil([] { return virtual_pedal::CurrentConfig(0).sensors[0].channel == 4; }, EVENT_DEADLINE_MS));
    EXPECT_EQ(UploadsStarted(), 1);
}

TEST_F(EditingTest, AListChoiceTransfersEveryList)
{
    MainFrameProbe probe(frame);
    probe.List(ID_MIDI_CC)->SetSelection(20);  // changed without its event
    probe.PickListEntry(ID_JACK_POLARITY, 1);
    EXPECT_EQ(probe.Sensor().midiCC, 20);
    EXPECT_EQ(probe.Sensor().jackPolarity, 1);
}

// Names the window's title after a preset the way a user does: by saving one.
void NamePreset(MidiMainFrame* frame, const std::string& name)
{
    const std::string path = TestHome() + "/" + name + ".mxs";
    ASSERT_TRUE(MainFrameProbe(frame).SavePresetTo(wxString::FromUTF8(path)));
    ASSERT_EQ(frame->GetTitle(), wxString::FromUTF8("Brannick MIDI Pedal Controller - " + name));
}

TEST_F(EditingTest, TheTitleGetsOneMarkAndOnlyWhenItNamesAPreset)
{
    MainFrameProbe probe(frame);
    probe.DragSlider(PARAM_SYMMETRY, 100);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller");

    NamePreset(frame, "Live");
    for (int value : {90, 80, 70})
        probe.DragSlider(PARAM_SYMMETRY, value);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live*");
    EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
    EXPECT_EQ(probe.Sensor().parameters[PARAM_SYMMETRY], 70);
}

// The mark was once read back from the title, so a preset whose name ends in the mark
// never got one.
TEST_F(EditingTest, APresetNamedWithTheMarkStillGetsOne)
{
    NamePreset(frame, "Take*");
    MainFrameProbe(frame).DragSlider(PARAM_SYMMETRY, 90);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Take**");
    MainFrameProbe(frame).DragSlider(PARAM_SYMMETRY, 80);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Take**");
}

TEST_F(EditingTest, ResetAtTheDefaultsStillRunsTheSliderPath)
{
    MainFrameProbe probe(frame);
    NamePreset(frame, "Live");
    EXPECT_FALSE(probe.MakePermanentButton()->IsEnabled());
    probe.Command(wxEVT_BUTTON, ID_RESET_SENSITIVITY);
    EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
    EXPECT_TRUE(probe.UploadTimer().IsRunning());
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live*");
}

TEST_F(EditingTest, ResetRestoresOnlyTheSensitivity)
{
    MainFrameProbe probe(frame);
    probe.DragSlider(PARAM_BENDING, 10);
    probe.DragSlider(PARAM_DECAY_FILTER, 200);
    probe.PickListEntry(ID_MIDI_CHANNEL, 3);
    probe.Command(wxEVT_BUTTON, ID_RESET_SENSITIVITY);
    const auto& defaults = DEFAULT_SENSITIVITY;
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        EXPECT_EQ(probe.Slider(k)->GetValue(), defaults[k]);
        EXPECT_EQ(probe.Sensor().parameters[k], defaults[k]);
    }
    EXPECT_EQ(probe.Sensor().midiChannel, 3);
}

TEST_F(EditingTest, TheControllerListFollowsTheMessageKindAndKeepsItsSelection)
{
    MainFrameProbe probe(frame);
    probe.PickListEntry(ID_MIDI_CC, 7);
    // The list follows at the window's next user-interface update, when the loop is idle.
    for (int message : {1, 2, 3, 4}) {
        probe.PickListEntry(ID_MIDI_MESSAGE, message);
        EXPECT_TRUE(RunEventLoopUntil([&] { return !probe.List(ID_MIDI_CC)->IsEnabled(); }, EVENT_DEADLINE_MS))
            << message;
    }
    probe.PickListEntry(ID_MIDI_MESSAGE, 0);
    EXPECT_TRUE(RunEventLoopUntil([&] { return probe.List(ID_MIDI_CC)->IsEnabled(); }, EVENT_DEADLINE_MS));
    EXPECT_EQ(probe.List(ID_MIDI_CC)->GetSelection(), 7);
    EXPECT_EQ(probe.Sensor().midiCC, 7);
}

TEST_F(EditingTest, ControlTTogglesAlwaysOnTopAndTheMenuCheck)
{
    // Tests share one display without a window manager. Other tests' windows open at its
    // top left, so type into this window in the corner that the plot tests hold one at a time.
    xyplot_test::CornerLock corner;
    const wxSize display = wxGetDisplaySize();
    const wxSize size = frame->GetSize();
    frame->Move(std::max(0, display.x - size.x), std::max(0, display.y - size.y));
    RunEventLoopFor(150);
    MainFrameProbe probe(frame);
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_ALWAYS_ON_TOP);
    wxUIActionSimulator input;
    for (bool expected : {true, false}) {
        // Another test's window that opens meanwhile takes the keyboard focus (there is no
        // window manager to keep it): the key press then goes there, and is sent again.
        for (int attempt = 0; attempt < 5 && probe.AlwaysOnTop() != expected; ++attempt) {
            const wxRect onScreen = probe.Notebook()->GetScreenRect();
            input.MouseMove(onScreen.GetX() + onScreen.GetWidth() / 2, onScreen.GetY() + onScreen.GetHeight() / 2);
            frame->Raise();
            probe.Slider(0)->SetFocus();
            RunEventLoopFor(50);
            input.Char('t', wxMOD_CONTROL);
            // Waited for long enough that a key merely slowed by a busy machine is never sent
            // twice (which would toggle twice); only a key that went astray is sent again.
            RunEventLoopUntil([&] { return probe.AlwaysOnTop() == expected; }, 3000);
        }
        frame->UpdateWindowUI();
        EXPECT_EQ(probe.AlwaysOnTop(), expected);
        EXPECT_EQ(frame->HasFlag(wxSTAY_ON_TOP), expected);
        EXPECT_EQ(item->IsChecked(), expected);
    }
    // Leave the corner before giving it back.
    frame->Hide();
    RunEventLoopFor(50);
}

// A preset's unsaved changes are never asked about; what the unit runs unstored is, once
// (here answered "Leave unstored").
TEST_F(EditingTest, ExitClosesAtOnceEvenWithUnsavedChanges)
{
    MainFrameProbe probe(frame);
    frame->SetTitle("Brannick MIDI Pedal Controller - Live");
    probe.DragSlider(PARAM_BENDING, 3);
    ASSERT_TRUE(probe.MakePermanentButton()->IsEnabled());
    wxWindow* closing = frame;
    AnswerEveryDialog dialogs(wxID_NO);
    probe.Command(wxEVT_MENU, wxID_EXIT);
    EXPECT_LE(dialogs.Shown(), 1);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(closing));
    frame = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(wxTopLevelWindows.Find(closing), nullptr);
}

TEST_F(EditingTest, AboutShowsTheVersionAndCopyright)
{
    wxString caption, message;
    long style = 0;
    OnNextModalDialog([&](wxDialog* dialog) {
        caption = dialog->GetTitle();
        if (auto* box = wxDynamicCast(dialog, wxMessageDialog)) {
            message = box->GetMessage();
            style = box->GetMessageDialogStyle();
        }
        CloseModalDialog(dialog, wxID_OK);
    });
    MainFrameProbe(frame).Command(wxEVT_MENU, wxID_ABOUT);
    EXPECT_EQ(caption, "About Brannick MIDI Pedal Controller");
    EXPECT_EQ(message, "Kelvora version 1.2\nCopyright (C) 2026 Brannick. All rights reserved.");
    EXPECT_TRUE(style & wxOK);
    EXPECT_FALSE(style & (wxYES_NO | wxCANCEL));
}

// A unit whose stored MIDI settings have values the lists have no entry for.
class OutOfRangeReadBackTest : public MainFrameTest {
protected:
    void SetUpUnit() override
    {
        const int unit = virtual_pedal::AddUnit();
        virtual_pedal::UnitConfig stored = virtual_pedal::FactoryConfig();
        stored.sensors[0].channel = 20;
        stored.sensors[0].controller = 200;
        stored.sensors[0].polarity = 5;
        virtual_pedal::SetPermanentConfig(unit, stored);
    }
};

TEST_F(OutOfRangeReadBackTest, ListsShowNoSelectionAndTheValuesSurviveOtherChoices)
{
    MainFrameProbe probe(frame);
    ASSERT_NE(probe.Device(), nullptr);
    EXPECT_EQ(probe.Sensor().midiChannel, 20);
    EXPECT_EQ(probe.Sensor().midiCC, 200);
    EXPECT_EQ(probe.Sensor().jackPolarity, 5);
    EXPECT_EQ(probe.List(ID_MIDI_CHANNEL)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(probe.List(ID_MIDI_CC)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(probe.List(ID_JACK_POLARITY)->GetSelection(), wxNOT_FOUND);

    // Any choice transfers every list; the lists with no selection keep their fields.
    probe.PickListEntry(ID_MIDI_MESSAGE, 0);
    EXPECT_EQ(probe.Sensor().midiChannel, 20);
    EXPECT_EQ(probe.Sensor().midiCC, 200);
    EXPECT_EQ(probe.Sensor().jackPolarity, 5);
    ASSERT_TRUE(RunEventLoopUntil(
        [] {
            const virtual_pedal::UnitConfig current = virtual_pedal::CurrentConfig(0);
            return current.sensors[0].controller == 200 && current.sensors[0].channel == 20;
        },
        EVENT_DEADLINE_MS));

    // The user's own choice replaces the value as usual.
    probe.PickListEntry(ID_MIDI_CC, 11);
    EXPECT_EQ(probe.Sensor().midiCC, 11);
}

}  // namespace

namespace {

using SingleSensorValidationTest = MainFrameTest;

// With the one sensor of this build, no choice can collide with another sensor's.
TEST_F(SingleSensorValidationTest, EveryChoiceIsAccepted)
{
    MainFrameProbe probe(frame);
    const std::pair<int, int SensorSettings::*> lists[] = {
        {ID_MIDI_CHANNEL, &SensorSettings::midiChannel},
        {ID_MIDI_MESSAGE, &SensorSettings::midiMessage},
        {ID_MIDI_CC, &SensorSettings::midiCC},
    };
    const size_t lines = LogLines(frame).size();
    for (const auto& [id, field] : lists) {
        wxChoice* list = probe.List(id);
        for (int index = static_cast<int>(list->GetCount()) - 1; index >= 0; --index) {
            probe.PickListEntry(id, index);
            ASSERT_EQ(probe.Sensor().*field, index) << id;
            ASSERT_EQ(list->GetSelection(), index) << id;
        }
    }
    EXPECT_EQ(LogLines(frame).size(), lines);
    EXPECT_TRUE(probe.UploadTimer().IsRunning());
}

}  // namespace

namespace {

// A MIDI list bound without the other sensors' records has nothing to compare with: every
// choice is accepted.
TEST(MidiValidatorWithoutOtherSensors, Accepts)
{
    int field = 3;
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other");
    auto* panel = new wxPanel(other);
    wxArrayString entries;
    for (const char* entry : {"a", "b", "c", "d"})
        entries.Add(entry);
    new wxChoice(panel, ID_MIDI_CHANNEL, wxDefaultPosition, wxDefaultSize, entries, 0, wxMidiValidator(&field, nullptr));
    panel->TransferDataToWindow();
    EXPECT_TRUE(panel->Validate());
    other->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
