// The number fields beside the sliders while View > Show values is on: hidden otherwise, on
// the scale people read, following the slider, and a typed number goes the way of a drag
// (the curve, one upload, an undo step).
#include <string>

#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "core/unit/setting_names.h"
#include "controller_fixture.h"
#include "ui/frame/ids.h"

using namespace midi_pedal;

namespace {

class NumberFieldsTest : public ControllerTest {
protected:
    wxSpinCtrl* Field(int parameter) const
    {
        return dynamic_cast<wxSpinCtrl*>(frame->FindWindow(SensorControlId(ID_FIRST_NUMBER_FIELD, 0) + parameter));
    }

    void ToggleShowValues() const { Probe().Command(wxEVT_MENU, ID_SHOW_VALUES); }

    // What the field reports when the user typed `value` and left it (or pressed Enter).
    void Type(int parameter, int value) const
    {
        wxSpinCtrl* field = Field(parameter);
        field->SetValue(value);
        wxSpinEvent typed(wxEVT_SPINCTRL, field->GetId());
        typed.SetEventObject(field);
        typed.SetPosition(value);
        field->HandleWindowEvent(typed);
    }
};

TEST_F(NumberFieldsTest, ShownWithTheValuesOnThePeoplesScaleAndFollowingTheSliders)
{
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        ASSERT_NE(Field(k), nullptr);
        EXPECT_FALSE(Field(k)->IsShown()) << "the window's default look has no number fields";
    }
    ToggleShowValues();
    EXPECT_TRUE(Field(PARAM_SENSOR_MIN)->IsShownOnScreen());
    EXPECT_EQ(Field(PARAM_SENSOR_MIN)->GetMax(), 127);
    EXPECT_EQ(Field(PARAM_BENDING)->GetMin(), -100);
    EXPECT_EQ(Field(PARAM_SENSOR_MIN)->GetValue(), STORED_PARAMETERS[PARAM_SENSOR_MIN] / 2);
    // The column grew; the controls still fit the window.
    const wxRect field = Field(PARAM_DECAY_FILTER)->GetScreenRect();
    EXPECT_TRUE(frame->GetScreenRect().Contains(field)) << "a field lies outside the window";

    Probe().DragSlider(PARAM_MIDI_MAX, 155);
    EXPECT_EQ(Field(PARAM_MIDI_MAX)->GetValue(), 77);
    ToggleShowValues();
    EXPECT_FALSE(Field(PARAM_MIDI_MAX)->IsShown());
}

TEST_F(NumberFieldsTest, ATypedNumberIsAnEditLikeADrag)
{
    ToggleShowValues();
    vp::ClearHistory(unit);
    Type(PARAM_SENSOR_MIN, 60);
    EXPECT_EQ(Probe().Slider(PARAM_SENSOR_MIN)->GetValue(), 120);
    EXPECT_EQ(Probe().Sensor().parameters[PARAM_SENSOR_MIN], 120);
    EXPECT_EQ(Probe().MenuLabel(wxID_UNDO), "Undo Sensor Min");
    ASSERT_TRUE(RunEventLoopUntil([&] { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_SENSOR_MIN] == 120; },
                                  EVENT_DEADLINE_MS));

    // Bending speaks -100..+100; 0 is the straight line in the middle of the slider.
    Type(PARAM_BENDING, 0);
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), 127);
    // A number beyond the field's range never reaches the slider.
    Type(PARAM_MIDI_MAX, 500);
    EXPECT_LE(Probe().Slider(PARAM_MIDI_MAX)->GetValue(), PARAMETER_MAX);
    ToggleShowValues();
}

// Typed for real: the keyboard goes to the field, and Enter takes the number. Another test's
// window may hold the keyboard, so the typing goes again until it lands.
TEST_F(NumberFieldsTest, TypingIntoTheFieldMovesTheSlider)
{
    ToggleShowValues();
    wxSpinCtrl* field = Field(PARAM_MIDI_MIN);
    wxUIActionSimulator input;
    for (int attempt = 0; attempt < 5 && Probe().Slider(PARAM_MIDI_MIN)->GetValue() != 40; ++attempt) {
        frame->Raise();
        field->SetFocus();
        RunEventLoopUntil([&] { return field->HasFocus(); }, 400);
        input.KeyDown('A', wxMOD_CONTROL);
        input.KeyUp('A', wxMOD_CONTROL);
        input.Text("20");
        input.Char(WXK_RETURN);
        RunEventLoopUntil([&] { return Probe().Slider(PARAM_MIDI_MIN)->GetValue() == 40; }, 1000);
    }
    EXPECT_EQ(Probe().Slider(PARAM_MIDI_MIN)->GetValue(), 40);
    ToggleShowValues();
}

// Each field comes right after its slider among the page's controls, the order Tab follows
// (and Alt with a label's letter, which takes the control after the label).
TEST_F(NumberFieldsTest, EachFieldFollowsItsSliderInTheTabOrder)
{
    ToggleShowValues();
    const wxWindowList& children = Probe().Page()->GetChildren();
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        const auto slider = children.Find(Probe().Slider(k));
        ASSERT_NE(slider, nullptr) << k;
        ASSERT_NE(slider->GetNext(), nullptr) << k;
        EXPECT_EQ(slider->GetNext()->GetData(), Field(k)) << k;
    }
}

}  // namespace
