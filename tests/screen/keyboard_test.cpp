// The window driven from the keyboard as a user does, with real key presses on an X server
// of this test's own: Tab through the lists, arrow keys and the wheel on sliders and lists,
// Alt with a label's mnemonic.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "harness/frame_probe.h"
#include "screen/focus_watch.h"
#include "screen/real_input.h"
#include "harness/gui_harness.h"
#include "ui/frame/frame_tables.h"

using namespace midi_pedal;

namespace {

class KeyboardTest : public MainFrameTest, protected RealInput {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        TakeKeyboard(frame);
    }
};

TEST_F(KeyboardTest, EveryListIsOneTabStopAndItsArrowKeysPickTheNextOrPreviousEntry)
{
    MainFrameProbe probe(frame);
    // The lists follow the "Reset sensitivity" button, and the "Make permanent" button them.
    const FocusWatch focus({probe.List(ID_MIDI_CHANNEL), probe.List(ID_MIDI_MESSAGE), probe.List(ID_MIDI_CC),
                            probe.List(ID_JACK_POLARITY)});
    ASSERT_NO_FATAL_FAILURE(Focus(frame->FindWindow(ID_RESET_SENSITIVITY)));
    for (int id : {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY}) {
        Press(WXK_TAB);
        EXPECT_EQ(focus.Focused(), probe.List(id)) << id;
    }
    Press(WXK_TAB);
    EXPECT_EQ(focus.Focused(), probe.MakePermanentButton());

    const std::pair<int, int SensorSettings::*> lists[] = {
        {ID_MIDI_CC, &SensorSettings::midiCC},
        {ID_MIDI_CHANNEL, &SensorSettings::midiChannel},
        {ID_MIDI_MESSAGE, &SensorSettings::midiMessage},
        {ID_JACK_POLARITY, &SensorSettings::jackPolarity},
    };
    for (const auto& [id, field] : lists) {
        SCOPED_TRACE(id);
        wxChoice* list = probe.List(id);
        ASSERT_NO_FATAL_FAILURE(Focus(list));
        const int before = probe.Sensor().*field;
        probe.UploadTimer().Stop();
        Press(WXK_DOWN);
        EXPECT_EQ(list->GetSelection(), before + 1);
        EXPECT_EQ(probe.Sensor().*field, before + 1);
        EXPECT_TRUE(probe.UploadTimer().IsRunning()) << "the change was not scheduled for upload";
        Press(WXK_UP);
        EXPECT_EQ(probe.Sensor().*field, before);
    }
}

// GTK's convention: Right, Up and Page Up increase a horizontal slider's value, Left, Down
// and Page Down decrease it, and the wheel turned up increases it. Each move goes the way of
// a drag, to the record and to an upload.
TEST_F(KeyboardTest, SliderKeysAndTheWheelFollowTheToolkitsDirections)
{
    MainFrameProbe probe(frame);
    const int middle = PARAMETER_MAX / 2;
    const struct {
        const char* name;
        int key;  // 0: the wheel
        bool up;
        int direction;
    } moves[] = {
        {"Right", WXK_RIGHT, false, +1},  {"Up", WXK_UP, false, +1},   {"Page Up", WXK_PAGEUP, false, +1},
        {"Left", WXK_LEFT, false, -1},    {"Down", WXK_DOWN, false, -1}, {"Page Down", WXK_PAGEDOWN, false, -1},
        {"wheel up", 0, true, +1},        {"wheel down", 0, false, -1},
    };
    for (int k : {PARAM_SYMMETRY, PARAM_MIDI_MAX}) {
        wxSlider* slider = probe.Slider(k);
        for (const auto& move : moves) {
            SCOPED_TRACE(std::string(move.name) + ", slider " + std::to_string(k));
            probe.DragSlider(k, middle);
            probe.UploadTimer().Stop();
            ASSERT_NO_FATAL_FAILURE(Focus(slider));
            if (move.key)
                Press(move.key);
            else
                ASSERT_NO_FATAL_FAILURE(Wheel(slider, move.up));
            const int moved = slider->GetValue() - middle;
            EXPECT_EQ(moved > 0 ? +1 : moved < 0 ? -1 : 0, move.direction) << "value " << slider->GetValue();
            EXPECT_EQ(probe.Sensor().parameters[k], slider->GetValue());
            EXPECT_TRUE(probe.UploadTimer().IsRunning()) << "the move was not scheduled for upload";
        }
    }
}

// The mnemonic of a label: its letter after "&", upper case; 0 when it has none.
wxChar Mnemonic(const wxString& label)
{
    wxString plain;
    const int at = wxControl::FindAccelIndex(label, &plain);
    return at == wxNOT_FOUND ? wxChar(0) : static_cast<wxChar>(wxToupper(plain[at]));
}

TEST_F(KeyboardTest, AltWithALabelsMnemonicMovesTheFocusToItsControl)
{
    MainFrameProbe probe(frame);
    // Every slider, list and button, with the window that carries its label.
    std::vector<std::pair<wxWindow*, wxWindow*>> controls;
    const auto labelBefore = [](wxWindow* control) {
        const wxWindowList& siblings = control->GetParent()->GetChildren();
        auto node = siblings.Find(control);
        return node && node->GetPrevious() ? node->GetPrevious()->GetData() : nullptr;
    };
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        controls.emplace_back(probe.Slider(k), labelBefore(probe.Slider(k)));
    for (int id : {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY})
        controls.emplace_back(probe.List(id), labelBefore(probe.List(id)));
    for (int id : {int(ID_RESET_SENSITIVITY), int(ID_MAKE_PERMANENT), int(wxID_SAVE), int(wxID_OPEN)})
        controls.emplace_back(frame->FindWindow(id), frame->FindWindow(id));

    // No letter twice, and none of a menu's.
    std::map<wxChar, wxString> taken;
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        taken[Mnemonic(bar->GetMenuLabel(m))] = bar->GetMenuLabel(m);
    for (const auto& [control, label] : controls) {
        ASSERT_NE(label, nullptr);
        const wxChar letter = Mnemonic(label->GetLabel());
        EXPECT_NE(letter, 0) << label->GetLabel();
        EXPECT_EQ(taken.count(letter), 0u) << label->GetLabel() << " shares its mnemonic with " << taken[letter];
        taken[letter] = label->GetLabel();
    }

    const FocusWatch focus({probe.List(ID_MIDI_CHANNEL), probe.List(ID_MIDI_MESSAGE), probe.List(ID_MIDI_CC),
                            probe.List(ID_JACK_POLARITY)});
    for (const auto& [control, label] : controls) {
        SCOPED_TRACE(label->GetLabel().utf8_string());
        // Start from a control elsewhere on the page.
        wxWindow* start = control == probe.Slider(0) ? static_cast<wxWindow*>(probe.MakePermanentButton()) : probe.Slider(0);
        ASSERT_NO_FATAL_FAILURE(Focus(start));
        Press(wxTolower(Mnemonic(label->GetLabel())), wxMOD_ALT);
        EXPECT_EQ(focus.Focused(), control);
    }
    // Alt with a menu's letter still opens the menu, not a control: the focus stays.
    ASSERT_NO_FATAL_FAILURE(Focus(probe.Slider(0)));
    Press('h', wxMOD_ALT);
    Press(WXK_ESCAPE);
    EXPECT_EQ(focus.Focused(), probe.Slider(0));
}

}  // namespace
