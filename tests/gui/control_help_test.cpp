// Help on the sensor page's controls: every slider and list explains itself in a tooltip that
// gives its current value, kept current through edits and the unit's read-back; a slider
// moved by mouse or keys shows its value in the status bar for a while.
#include <wx/ctrlsub.h>
#include <wx/uiaction.h>

#include "core/unit/setting_names.h"
#include "controller_fixture.h"
#include "ui/sensor_page/control_help.h"

using namespace midi_pedal;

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
        // The range ends and Symmetry on the plot's 0..127 scale.
        if (k != PARAM_BENDING && k != PARAM_ATTACK_FILTER && k != PARAM_DECAY_FILTER) {
            EXPECT_EQ(NowLine(tip), "Now: " + std::to_string(probe.Slider(k)->GetValue() / 2) + " of 127")
                << PARAMETER_LABELS[k];
        } else {
            EXPECT_EQ(NowLine(tip).rfind("Now: ", 0), 0u) << PARAMETER_LABELS[k];
        }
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
        EXPECT_EQ(NowLine(probe.Slider(PARAM_ATTACK_FILTER)->GetToolTipText()), "Now: 68% of the strongest smoothing");
        ExpectToolTipsShowTheValues(frame);
    }
    {
        SCOPED_TRACE("after Reset sensitivity");
        probe.Command(wxEVT_BUTTON, ID_RESET_SENSITIVITY);
        ExpectToolTipsShowTheValues(frame);
    }
}

// Every number shown for a slider speaks the plot's scale or says what the slider means;
// the slider itself, the unit and the files keep their 0..254.
TEST_F(ControlHelpTest, SlidersAreShownOnThePlotsScaleOrAsWhatTheyMean)
{
    MainFrameProbe probe(frame);
    struct Case {
        int parameter;
        int position;
        std::string now;     // the tooltip's line
        std::string status;  // the status bar while it moves
    };
    const Case cases[] = {
        {PARAM_SENSOR_MIN, 121, "Now: 60 of 127", "Sensor Min: 60"},
        {PARAM_SENSOR_MAX, 254, "Now: 127 of 127", "Sensor Max: 127"},
        {PARAM_MIDI_MIN, 20, "Now: 10 of 127", "MIDI Min: 10"},
        {PARAM_MIDI_MAX, 155, "Now: 77 of 127", "MIDI Max: 77"},
        {PARAM_SYMMETRY, 40, "Now: 20 of 127", "Symmetry: 20"},
        {PARAM_BENDING, 172, "Now: +35, from -100 to +100", "Bending: +35"},
        {PARAM_BENDING, 127, "Now: 0 (straight), from -100 to +100", "Bending: 0 (straight)"},
        {PARAM_BENDING, 30, "Now: -76, from -100 to +100", "Bending: -76"},
        {PARAM_ATTACK_FILTER, 127, "Now: 50% of the strongest smoothing", "Attack Filter: 50%"},
        {PARAM_DECAY_FILTER, 2, "Now: off", "Decay Filter: off"},
    };
    for (const Case& c : cases) {
        probe.DragSlider(c.parameter, c.position);
        EXPECT_EQ(NowLine(probe.Slider(c.parameter)->GetToolTipText()), c.now);
        EXPECT_EQ(StatusText(frame, 0), c.status);
        EXPECT_EQ(probe.Sensor().parameters[c.parameter], c.position) << "the records keep the slider's position";
    }
    // What the unit stores is said on the same scale.
    const std::string tip = probe.Slider(PARAM_SENSOR_MIN)->GetToolTipText().utf8_string();
    EXPECT_NE(tip.find("Stored in the unit: " + std::to_string(STORED_PARAMETERS[PARAM_SENSOR_MIN] / 2)),
              std::string::npos)
        << tip;
}

TEST_F(ControlHelpTest, MovedSliderShowsItsValueInTheStatusBarForAWhile)
{
    MainFrameProbe probe(frame);
    probe.DragSlider(PARAM_SYMMETRY, 40);
    EXPECT_EQ(StatusText(frame, 0), "Symmetry: 20");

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
    const std::string shown = "Bending: " + ParameterValueText(PARAM_BENDING, bending->GetValue()).utf8_string();
    EXPECT_TRUE(RunEventLoopUntil([&] { return StatusText(frame, 0) == shown; }, EVENT_DEADLINE_MS))
        << StatusText(frame, 0);

    // And it goes after the last movement.
    EXPECT_TRUE(RunEventLoopUntil([&] { return StatusText(frame, 0).empty(); }, 3 * SLIDER_STATUS_MS))
        << StatusText(frame, 0);
}

}  // namespace
