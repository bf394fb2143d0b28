// Undo and redo by real keys and a real mouse drag, on an X server of this test's own:
// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y from a slider and from a list, a burst of arrow keys as one
// step, and a drag that rests while the button is held as one step.
#include "gui/controller_fixture.h"
#include "screen/focus_watch.h"
#include "screen/real_input.h"
#include "ui/editing/edit_history.h"

using namespace midi_pedal;

namespace {

// Counts the firings of the timer that ends a burst (each then handled by the window as ever).
class BurstTimerFirings {
public:
    explicit BurstTimerFirings(wxEvtHandler& edits) : edits(edits)
    {
        edits.Bind(wxEVT_TIMER, &BurstTimerFirings::OnTimer, this);
    }
    ~BurstTimerFirings() { edits.Unbind(wxEVT_TIMER, &BurstTimerFirings::OnTimer, this); }
    BurstTimerFirings(const BurstTimerFirings&) = delete;
    BurstTimerFirings& operator=(const BurstTimerFirings&) = delete;

    int count = 0;

private:
    void OnTimer(wxTimerEvent& event)
    {
        ++count;
        event.Skip();
    }
    wxEvtHandler& edits;
};

class EditKeysTest : public ControllerTest, protected RealInput {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        TakeKeyboard(frame);
    }
};

TEST_F(EditKeysTest, ArrowKeysInQuickSuccessionAreOneStepAndTheShortcutsUndoAndRedoIt)
{
    const MainFrameProbe probe = Probe();
    wxSlider* bending = probe.Slider(PARAM_BENDING);
    const int start = bending->GetValue();
    Focus(bending);
    for (int n = 0; n < 3; ++n)
        Press(WXK_RIGHT);
    const int moved = bending->GetValue();
    ASSERT_EQ(moved, start + 3);

    Shortcut("ctrl+z");
    EXPECT_EQ(bending->GetValue(), start) << "the three presses are one step";
    Shortcut("ctrl+shift+z");
    EXPECT_EQ(bending->GetValue(), moved);
    Shortcut("ctrl+z");
    EXPECT_EQ(bending->GetValue(), start);
    Shortcut("ctrl+y");
    EXPECT_EQ(bending->GetValue(), moved);

    // From a list, whose drop-down has the focus inside GTK's widget.
    wxChoice* channel = probe.List(ID_MIDI_CHANNEL);
    const int entry = channel->GetSelection();
    const FocusWatch focus({channel});
    channel->SetFocus();
    ASSERT_TRUE(RunEventLoopUntil([&] { return focus.ListFocused(channel); }, EVENT_DEADLINE_MS));
    Press(WXK_UP);
    ASSERT_NE(channel->GetSelection(), entry);
    Shortcut("ctrl+z");
    EXPECT_EQ(channel->GetSelection(), entry);
    Shortcut("ctrl+z");
    EXPECT_EQ(bending->GetValue(), start);
}

TEST_F(EditKeysTest, KeyPressesASecondApartAreStepsOfTheirOwn)
{
    wxSlider* symmetry = Probe().Slider(PARAM_SYMMETRY);
    const int start = symmetry->GetValue();
    Focus(symmetry);
    Press(WXK_RIGHT);
    // A second later the burst is over: the window's timer says when.
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().EditBurstOpen(); }, EVENT_DEADLINE_MS));
    Press(WXK_RIGHT);
    Shortcut("ctrl+z");
    EXPECT_EQ(symmetry->GetValue(), start + 1);
    Shortcut("ctrl+z");
    EXPECT_EQ(symmetry->GetValue(), start);
}

TEST_F(EditKeysTest, ADragFromPressToReleaseIsOneStepHoweverLongItRests)
{
    wxSlider* midiMin = Probe().Slider(PARAM_MIDI_MIN);
    const int start = midiMin->GetValue();
    PointAt(midiMin, 0.3);
    PressButton();
    DragTo(midiMin, 0.5);
    {
        // Resting, the button held, until the timer that ends a burst has come and gone.
        const BurstTimerFirings firings(Probe().EditEvents());
        ASSERT_TRUE(RunEventLoopUntil([&] { return firings.count > 0; }, EVENT_DEADLINE_MS));
    }
    DragTo(midiMin, 0.7);
    const int dragged = midiMin->GetValue();
    ReleaseButton();
    ASSERT_NE(dragged, start);

    // The next drag is a step of its own, however soon it follows.
    PressButton();
    DragTo(midiMin, 0.9);
    ReleaseButton();
    ASSERT_NE(midiMin->GetValue(), dragged);

    Probe().Command(wxEVT_MENU, wxID_UNDO);
    EXPECT_EQ(midiMin->GetValue(), dragged);
    Probe().Command(wxEVT_MENU, wxID_UNDO);
    EXPECT_EQ(midiMin->GetValue(), start);
}

}  // namespace
