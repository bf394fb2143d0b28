// Undo and redo in the real window against the virtual unit: what one step is, that undoing
// and redoing go through the paths of an edit (controls, curve, one upload 250 ms later,
// title), the menu's labels, Revert to stored settings, the tooltips' stored values, and the
// bound on the history.
#include <functional>
#include <string>
#include <vector>

#include <wx/slider.h>

#include "core/unit/commands.h"
#include "core/unit/setting_names.h"
#include "controller_fixture.h"
#include "ui/editing/edit_history.h"
#include "core/unit/supervision_timing.h"

using namespace midi_pedal;

namespace {

const std::string BASE = "Brannick MIDI Pedal Controller";

// Sensor 0's stored fields as the window shows them: the eight sliders, then the lists.
std::vector<int> Shown(const MainFrameProbe& probe)
{
    std::vector<int> shown;
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        shown.push_back(probe.Slider(k)->GetValue());
    for (const int id : {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY})
        shown.push_back(probe.List(id)->GetSelection());
    return shown;
}

class EditHistoryTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_NE(Probe().Device(), nullptr);
    }

    void Undo() const { Probe().Command(wxEVT_MENU, wxID_UNDO); }
    void Redo() const { Probe().Command(wxEVT_MENU, wxID_REDO); }

    // Until no upload is pending or running.
    void WaitForUploadsDone()
    {
        ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().UploadTimer().IsRunning() && !Probe().UnitBusy(); },
                                      EVENT_DEADLINE_MS));
        Probe().WaitForUnit();
    }

    // Lets a pending upload go out and be served, then forgets what the unit was sent.
    void SettleUploads()
    {
        WaitForUploadsDone();
        vp::ClearHistory(unit);
    }

    // Checks that an undo or redo just done is uploaded once, a quarter second later, and
    // that the unit then runs what the window shows.
    void ExpectOneUploadOfWhatIsShown()
    {
        // Nothing sent yet: the upload waits for the delay's timer.
        EXPECT_TRUE(ReportsWithoutPolls(unit).empty()) << "sent before the upload delay";
        EXPECT_TRUE(Probe().UploadTimer().IsRunning());
        EXPECT_EQ(Probe().UploadTimer().GetInterval(), UPLOAD_DELAY_MS);
        ASSERT_TRUE(RunEventLoopUntil(
            [&] { return ReportsWithoutPolls(unit).size() >= static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR); },
            EVENT_DEADLINE_MS));
        WaitForUploadsDone();
        EXPECT_EQ(ReportsWithoutPolls(unit).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
        const vp::SensorConfig runs = vp::CurrentConfig(unit).sensors[0];
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            EXPECT_EQ(runs.parameters[k], Probe().Slider(k)->GetValue()) << PARAMETER_LABELS[k];
        EXPECT_EQ(runs.channel, Probe().Sensor().midiChannel);
        vp::ClearHistory(unit);
    }

    std::string Title() const { return frame->GetTitle().utf8_string(); }
    std::string UndoLabel() const { return Probe().MenuLabel(wxID_UNDO).utf8_string(); }
    std::string RedoLabel() const { return Probe().MenuLabel(wxID_REDO).utf8_string(); }
};

TEST_F(EditHistoryTest, EachKindOfStepIsUndoneAndRedoneWholeThroughTheEditPaths)
{
    const std::string preset = TestHome() + "/Live.mxs";
    struct Step {
        const char* name;                  // as the menu names it
        std::function<void()> prepare;     // before the step, not part of it
        std::function<void()> take;
    };
    const MainFrameProbe probe = Probe();
    const std::vector<Step> steps = {
        {"Bending", [] {},
         [&] {  // a drag: several movements of one slider
             for (const int value : {30, 40, 50})
                 probe.DragSlider(PARAM_BENDING, value);
         }},
        {"MIDI Channel", [] {}, [&] { probe.PickListEntry(ID_MIDI_CHANNEL, 4); }},
        {"Reset sensitivity", [] {}, [&] { probe.Command(wxEVT_BUTTON, ID_RESET_SENSITIVITY); }},
        {"Load preset Live",
         [&] {
             probe.DragSlider(PARAM_SYMMETRY, 99);
             ASSERT_TRUE(probe.SavePresetTo(wxString::FromUTF8(preset)));
             probe.DragSlider(PARAM_ATTACK_FILTER, 5);
             probe.PickListEntry(ID_MIDI_CC, 20);
         },
         [&] { frame->LoadPreset(wxString::FromUTF8(preset)); }},
        {"Revert to stored settings", [&] { probe.DragSlider(PARAM_MIDI_MAX, 3); },
         [&] { probe.Command(wxEVT_MENU, ID_REVERT_TO_STORED); }},
    };

    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.prepare();
        // A slider's burst from before has ended.
        ASSERT_TRUE(RunEventLoopUntil([&] { return !probe.EditBurstOpen(); }, EVENT_DEADLINE_MS));
        SettleUploads();
        const std::vector<int> before = Shown(probe);
        const auto curveBefore = probe.Sensor().curveTable;

        step.take();
        const std::vector<int> after = Shown(probe);
        const auto curveAfter = probe.Sensor().curveTable;
        ASSERT_NE(after, before);
        EXPECT_EQ(UndoLabel(), std::string("Undo ") + step.name);
        SettleUploads();

        Undo();
        EXPECT_EQ(Shown(probe), before);
        EXPECT_EQ(probe.Sensor().curveTable, curveBefore);
        EXPECT_EQ(RedoLabel(), std::string("Redo ") + step.name);
        EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
        ExpectOneUploadOfWhatIsShown();

        Redo();
        EXPECT_EQ(Shown(probe), after);
        EXPECT_EQ(probe.Sensor().curveTable, curveAfter);
        EXPECT_EQ(UndoLabel(), std::string("Undo ") + step.name);
        ExpectOneUploadOfWhatIsShown();
    }
}

TEST_F(EditHistoryTest, TheMenuSaysWhenThereIsNothingToUndoOrRedo)
{
    EXPECT_EQ(UndoLabel(), "Undo");
    EXPECT_EQ(RedoLabel(), "Redo");
    EXPECT_FALSE(Probe().MenuEnabled(wxID_UNDO));
    EXPECT_FALSE(Probe().MenuEnabled(wxID_REDO));

    Probe().DragSlider(PARAM_DECAY_FILTER, 17);
    EXPECT_TRUE(Probe().MenuEnabled(wxID_UNDO));
    EXPECT_FALSE(Probe().MenuEnabled(wxID_REDO));
    Undo();
    EXPECT_EQ(UndoLabel(), "Undo");
    EXPECT_FALSE(Probe().MenuEnabled(wxID_UNDO));
    EXPECT_TRUE(Probe().MenuEnabled(wxID_REDO));
    EXPECT_EQ(RedoLabel(), "Redo Decay Filter");
}

TEST_F(EditHistoryTest, TheTitleLosesItsMarkBackAtThePresetsSlidersAndListsNeverMarkIt)
{
    ASSERT_TRUE(Probe().SavePresetTo(wxString::FromUTF8(TestHome() + "/Live.mxs")));
    ASSERT_EQ(Title(), BASE + " - Live");

    Probe().DragSlider(PARAM_BENDING, 12);
    Probe().PickListEntry(ID_MIDI_CHANNEL, 2);
    EXPECT_EQ(Title(), BASE + " - Live*");
    Undo();  // the list: the sliders still differ from the preset's
    EXPECT_EQ(Title(), BASE + " - Live*");
    Undo();  // the slider: back at the preset
    EXPECT_EQ(Title(), BASE + " - Live");
    Redo();
    EXPECT_EQ(Title(), BASE + " - Live*");
    Undo();
    Probe().PickListEntry(ID_MIDI_MESSAGE, 1);  // a new step drops what could be redone
    EXPECT_FALSE(Probe().MenuEnabled(wxID_REDO));
    Undo();
    Redo();
    EXPECT_EQ(Title(), BASE + " - Live") << "a list change never marks the title";
}

// Right after a preset is loaded, a list's change is uploaded and leaves the title as it is,
// and so do its undo and redo; a slider's step after it marks the title, and undoing that
// step takes the mark back.
TEST_F(EditHistoryTest, AListChangeAfterALoadIsSentWithoutMarkingTheTitle)
{
    const wxString live = wxString::FromUTF8(TestHome() + "/Live.mxs");
    ASSERT_TRUE(Probe().SavePresetTo(live));
    struct ListChange {
        const char* name;
        int listId;
        int entry;
        std::function<int(const vp::SensorConfig&)> received;
        int expected;  // what the unit runs after the change's upload
    };
    const std::vector<ListChange> changes = {
        {"MIDI Channel", ID_MIDI_CHANNEL, 4, [](const vp::SensorConfig& s) { return int{s.channel}; }, 4},
        {"MIDI Message", ID_MIDI_MESSAGE, 2, [](const vp::SensorConfig& s) { return int{s.messageCode}; },
         MESSAGE_CODES[2]},
        {"MIDI CC", ID_MIDI_CC, 20, [](const vp::SensorConfig& s) { return int{s.controller}; }, 20},
        // The unit's stored settings have the other wiring.
        {"Jack Polarity", ID_JACK_POLARITY, 0, [](const vp::SensorConfig& s) { return int{s.polarity}; }, 0},
    };
    for (const ListChange& change : changes) {
        SCOPED_TRACE(change.name);
        frame->LoadPreset(live);
        ASSERT_EQ(Title(), BASE + " - Live");
        ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().EditBurstOpen(); }, EVENT_DEADLINE_MS));
        SettleUploads();

        Probe().PickListEntry(change.listId, change.entry);
        EXPECT_EQ(Title(), BASE + " - Live") << "the list change marked the title";
        ExpectOneUploadOfWhatIsShown();
        EXPECT_EQ(change.received(vp::CurrentConfig(unit).sensors[0]), change.expected);
        Undo();
        EXPECT_EQ(Title(), BASE + " - Live");
        Redo();
        EXPECT_EQ(Title(), BASE + " - Live");

        Probe().DragSlider(PARAM_BENDING, 77);
        EXPECT_EQ(Title(), BASE + " - Live*");
        ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().EditBurstOpen(); }, EVENT_DEADLINE_MS));
        Undo();  // the slider: back at the preset's, the list's change stays
        EXPECT_EQ(Title(), BASE + " - Live");
        Undo();  // the list
        EXPECT_EQ(Title(), BASE + " - Live");
        Redo();
        EXPECT_EQ(Title(), BASE + " - Live");
        Redo();
        EXPECT_EQ(Title(), BASE + " - Live*");
    }
}

TEST_F(EditHistoryTest, ChangesAReconnectionReplacedComeBackWithOneUndoAndAreSent)
{
    ASSERT_TRUE(Probe().SavePresetTo(wxString::FromUTF8(TestHome() + "/Live.mxs")));
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", EVENT_DEADLINE_MS));
    Probe().DragSlider(PARAM_BENDING, 12);
    Probe().PickListEntry(ID_MIDI_CHANNEL, 2);
    const std::vector<int> own = Shown(Probe());

    vp::Replug(unit);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Probe().Slider(PARAM_BENDING)->GetValue() != 12; }, EVENT_DEADLINE_MS));
    Probe().WaitForUnit();
    vp::ClearHistory(unit);
    EXPECT_EQ(UndoLabel(), "Undo Reconnection");
    EXPECT_EQ(Title(), BASE) << "the window no longer shows the preset";

    Undo();
    EXPECT_EQ(Shown(Probe()), own);
    EXPECT_EQ(Title(), BASE + " - Live*") << "the preset's name comes back with its values";
    ExpectOneUploadOfWhatIsShown();
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 12);
    Redo();
    EXPECT_EQ(Title(), BASE);
}

// Loading a preset names it in the title and an undo takes the name back with the values;
// saving names the values the history shows, so undoing away and back brings the name too.
TEST_F(EditHistoryTest, TheTitleFollowsTheHistoryThroughLoadsAndSaves)
{
    const wxString live = wxString::FromUTF8(TestHome() + "/Live.mxs");
    Probe().DragSlider(PARAM_BENDING, 12);
    ASSERT_TRUE(Probe().SavePresetTo(live));
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().EditBurstOpen(); }, EVENT_DEADLINE_MS));  // the drag's burst
    Probe().DragSlider(PARAM_BENDING, 40);
    Undo();
    EXPECT_EQ(Title(), BASE + " - Live");
    Undo();
    EXPECT_EQ(Title(), BASE) << "before the save nothing was named";
    Redo();
    EXPECT_EQ(Title(), BASE + " - Live");

    Probe().PickListEntry(ID_MIDI_CHANNEL, 3);
    frame->LoadPreset(live);
    EXPECT_EQ(Title(), BASE + " - Live");
    Undo();
    EXPECT_EQ(Title(), BASE + " - Live") << "the list change left the sliders at the preset's";
    Undo();
    Undo();
    EXPECT_EQ(Title(), BASE);
}

TEST_F(EditHistoryTest, RevertTakesTheStoredSettingsAndTooltipsNameWhatDiffers)
{
    const MainFrameProbe probe = Probe();
    const auto toolTip = [&](wxWindow* window) { return window->GetToolTipText().utf8_string(); };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    wxChoice* channel = probe.List(ID_MIDI_CHANNEL);

    // Right after the read-back the window shows what the unit stores.
    EXPECT_FALSE(probe.MenuEnabled(ID_REVERT_TO_STORED));
    EXPECT_EQ(toolTip(probe.Slider(PARAM_MIDI_MAX)).find("Stored in the unit"), std::string::npos);

    probe.DragSlider(PARAM_MIDI_MAX, 3);
    probe.PickListEntry(ID_MIDI_CHANNEL, 4);
    EXPECT_TRUE(probe.MenuEnabled(ID_REVERT_TO_STORED));
    EXPECT_TRUE(endsWith(toolTip(probe.Slider(PARAM_MIDI_MAX)),
                         "\nStored in the unit: " + std::to_string(STORED_PARAMETERS[PARAM_MIDI_MAX] / 2)))
        << toolTip(probe.Slider(PARAM_MIDI_MAX));
    EXPECT_TRUE(endsWith(toolTip(channel), "\nStored in the unit: " + std::to_string(STORED_CHANNEL + 1)))
        << toolTip(channel);
    EXPECT_EQ(toolTip(probe.Slider(PARAM_BENDING)).find("Stored in the unit"), std::string::npos)
        << "an unchanged slider";

    probe.Command(wxEVT_MENU, ID_REVERT_TO_STORED);
    EXPECT_EQ(probe.Slider(PARAM_MIDI_MAX)->GetValue(), STORED_PARAMETERS[PARAM_MIDI_MAX]);
    EXPECT_EQ(channel->GetSelection(), STORED_CHANNEL);
    EXPECT_FALSE(probe.MenuEnabled(ID_REVERT_TO_STORED));
    EXPECT_EQ(toolTip(probe.Slider(PARAM_MIDI_MAX)).find("Stored in the unit"), std::string::npos);
    EXPECT_EQ(toolTip(channel).find("Stored in the unit"), std::string::npos);

    // A verified make-permanent is what the unit stores from then on.
    Undo();
    ASSERT_EQ(probe.Slider(PARAM_MIDI_MAX)->GetValue(), 3);
    probe.Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    ASSERT_TRUE(WaitForLastMessage("Permanent changes successful", EVENT_DEADLINE_MS));
    EXPECT_FALSE(probe.MenuEnabled(ID_REVERT_TO_STORED));
    EXPECT_EQ(toolTip(probe.Slider(PARAM_MIDI_MAX)).find("Stored in the unit"), std::string::npos);
    probe.DragSlider(PARAM_MIDI_MAX, 9);
    EXPECT_TRUE(endsWith(toolTip(probe.Slider(PARAM_MIDI_MAX)), "\nStored in the unit: 1"))  // 3 of 254
        << toolTip(probe.Slider(PARAM_MIDI_MAX));
}

TEST_F(EditHistoryTest, ABurstOfOneSliderIsOneStepUntilItPausesOrIsReleased)
{
    const MainFrameProbe probe = Probe();
    const int start = probe.Slider(PARAM_BENDING)->GetValue();
    for (const int value : {20, 21, 22})
        probe.DragSlider(PARAM_BENDING, value);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !probe.EditBurstOpen(); }, EVENT_DEADLINE_MS));  // the burst ends
    probe.DragSlider(PARAM_BENDING, 60);
    // Released: the next movement starts a step of its own.
    wxScrollEvent released(wxEVT_SCROLL_THUMBRELEASE, probe.Slider(PARAM_BENDING)->GetId(), 60);
    released.SetEventObject(probe.Slider(PARAM_BENDING));
    probe.Slider(PARAM_BENDING)->GetEventHandler()->ProcessEvent(released);
    probe.DragSlider(PARAM_BENDING, 70);
    // Another control ends it too.
    probe.DragSlider(PARAM_SYMMETRY, 1);
    probe.DragSlider(PARAM_BENDING, 80);

    const std::vector<int> expected = {70, 70, 60, 22, start};
    for (const int value : expected) {
        Undo();
        EXPECT_EQ(probe.Slider(PARAM_BENDING)->GetValue(), value);
    }
    EXPECT_FALSE(probe.MenuEnabled(wxID_UNDO));
}

TEST_F(EditHistoryTest, TheHistoryKeepsTheNewestStepsUpToItsBound)
{
    const MainFrameProbe probe = Probe();
    constexpr int changes = EDIT_HISTORY_STEPS + 50;
    // Two sliders taking turns: every change is a step of its own.
    for (int n = 1; n <= changes; ++n)
        probe.DragSlider(n % 2 ? PARAM_ATTACK_FILTER : PARAM_DECAY_FILTER, n);

    int undone = 0;
    while (probe.MenuEnabled(wxID_UNDO) && undone <= changes) {
        Undo();
        ++undone;
    }
    EXPECT_EQ(undone, EDIT_HISTORY_STEPS);
    // Back at the 50th change: the attack filter's 49th, the decay filter's 50th.
    EXPECT_EQ(probe.Slider(PARAM_ATTACK_FILTER)->GetValue(), changes - EDIT_HISTORY_STEPS - 1);
    EXPECT_EQ(probe.Slider(PARAM_DECAY_FILTER)->GetValue(), changes - EDIT_HISTORY_STEPS);
}

// A window that has never read a unit has nothing to revert to.
class EditHistoryWithoutUnitTest : public ControllerTest {
protected:
    void AddUnits() override {}
};

TEST_F(EditHistoryWithoutUnitTest, RevertIsDisabledUntilAUnitHasBeenReadBack)
{
    Probe().DragSlider(PARAM_BENDING, 3);
    EXPECT_FALSE(Probe().MenuEnabled(ID_REVERT_TO_STORED));
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetToolTipText().Find("Stored in the unit"), wxNOT_FOUND);
    Probe().Command(wxEVT_MENU, wxID_UNDO);
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), DEFAULT_SENSITIVITY[PARAM_BENDING]);
}

}  // namespace
