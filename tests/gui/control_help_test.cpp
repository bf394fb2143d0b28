// Help on the sensor page's controls: every slider and list explains itself in a tooltip that
// gives its current value, kept current through edits and the unit's read-back; a slider
// moved by mouse or keys shows its value in the status bar for a while.
#include <wx/ctrlsub.h>
#include <wx/uiaction.h>

#include "controller/setting_names.h"
#include "controller_fixture.h"
#include "ui/control_help.h"

namespace {

constexpr int LIST_IDS[] = {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY};

using ControlHelpTest = ControllerTest;

// The tooltip's line with the control's current value (a line saying what the unit stores
// may follow it).
std::string NowLine(const wxString& text)
{
    const int line = text.Find("\nNow: ");
    if (line == wxNOT_FOUND)
        return {};
    return text.Mid(static_cast<std::size_t>(line) + 1).BeforeFirst('\n').utf8_string();
}

void ExpectToolTipsShowTheValues(MidiMainFrame* frame)
{
    MainFrameProbe probe(frame);
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        const wxString tip = probe.Slider(k)->GetToolTipText();
        EXPECT_GT(tip.length(), 40u) << PARAMETER_LABELS[k];  // a sentence, then the value
        EXPECT_EQ(NowLine(tip), "Now: " + std::to_string(probe.Slider(k)->GetValue()) + " of 254")
            << PARAMETER_LABELS[k];
    }
    for (const int id : LIST_IDS) {
        wxWindow* window = frame->FindWindow(SensorControlId(id, 0));
        auto* list = dynamic_cast<wxItemContainer*>(window);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(NowLine(window->GetToolTipText()), "Now: " + list->GetStringSelection().utf8_string()) << id;
    }
}

TEST_F(ControlHelpTest, EveryControlsToolTipGivesItsCurrentValue)
{
    MainFrameProbe probe(frame);
    {
        SCOPED_TRACE("the unit's stored settings, read back");
        ASSERT_EQ(probe.Slider(PARAM_BENDING)->GetValue(), STORED_PARAMETERS[PARAM_BENDING]);
        ExpectToolTipsShowTheValues(frame);
    }
    {
        SCOPED_TRACE("after edits");
        probe.DragSlider(PARAM_ATTACK_FILTER, 172);
        probe.PickListEntry(ID_MIDI_CHANNEL, 3);
        probe.PickListEntry(ID_JACK_POLARITY, 0);
        EXPECT_EQ(NowLine(probe.Slider(PARAM_ATTACK_FILTER)->GetToolTipText()), "Now: 172 of 254");
        ExpectToolTipsShowTheValues(frame);
    }
    {
        SCOPED_TRACE("after Reset sensitivity");
        probe.Command(wxEVT_BUTTON, ID_RESET_SENSITIVITY);
        ExpectToolTipsShowTheValues(frame);
    }
}

TEST_F(ControlHelpTest, MovedSliderShowsItsValueInTheStatusBarForAWhile)
{
    MainFrameProbe probe(frame);
    probe.DragSlider(PARAM_SYMMETRY, 40);
    EXPECT_EQ(StatusText(frame, 0), "Symmetry: 40");

    // By keys: another test's window may hold the keyboard, so the key goes again until it lands.
    wxSlider* bending = probe.Slider(PARAM_BENDING);
    const int before = bending->GetValue();
    wxUIActionSimulator input;
    for (int attempt = 0; attempt < 5 && bending->GetValue() == before; ++attempt) {
        const wxRect onScreen = bending->GetScreenRect();
        input.MouseMove(onScreen.GetX() + onScreen.GetWidth() / 2, onScreen.GetY() + onScreen.GetHeight() / 2);
        frame->Raise();
        bending->SetFocus();
        RunEventLoopFor(50);
        input.Char(WXK_RIGHT);
        RunEventLoopUntil([&] { return bending->GetValue() != before; }, 400);
    }
    ASSERT_NE(bending->GetValue(), before);
    RunEventLoopFor(50);
    EXPECT_EQ(StatusText(frame, 0), "Bending: " + std::to_string(bending->GetValue()));

    // And it goes after the last movement.
    EXPECT_TRUE(RunEventLoopUntil([&] { return StatusText(frame, 0).empty(); }, 3 * SLIDER_STATUS_MS))
        << StatusText(frame, 0);
}

}  // namespace
