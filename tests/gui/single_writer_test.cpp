// The edit state is the one writer of the window's values: what the sensor page's controls
// change reaches the values only as a change the page reports and the edit state applies,
// and the page shows the values back from there (after an undo as after an edit). A number
// typed into a field beside a slider takes the same way: the edit state holds it, the upload
// carries it, and an undo brings the earlier value back to the values, the controls and the
// unit.
#include <functional>
#include <string>

#include <wx/spinctrl.h>

#include "controller_fixture.h"
#include "core/curve/curve.h"
#include "ui/frame/ids.h"

using namespace midi_pedal;

namespace {

class SingleWriterTest : public ControllerTest {
protected:
    const SensorSettings& Values() const { return Probe().Edits().Values()[0]; }

    wxSpinCtrl* Field(int parameter) const
    {
        return dynamic_cast<wxSpinCtrl*>(frame->FindWindow(SensorControlId(ID_FIRST_NUMBER_FIELD, 0) + parameter));
    }

    void Undo() const { Probe().Command(wxEVT_MENU, wxID_UNDO); }
    void Redo() const { Probe().Command(wxEVT_MENU, wxID_REDO); }
};

// One control of the page: how the user changes it, where the value is in the record, what
// the control shows.
struct PageEdit {
    std::string label;  // the step's name
    int32_t SensorSettings::*field;
    int parameter;  // the parameter's index, or -1 for a list's field
    int listId;     // the list's identifier, when it is one
    int32_t chosen;
};

TEST_F(SingleWriterTest, WhatThePageReportsTheEditStateHoldsAndThePageShowsBack)
{
    const PageEdit edits[] = {
        {"Bending", nullptr, PARAM_BENDING, 0, 90},
        {"Sensor Max", nullptr, PARAM_SENSOR_MAX, 0, 120},
        {"MIDI Channel", &SensorSettings::midiChannel, -1, ID_MIDI_CHANNEL, 4},
        {"MIDI Message", &SensorSettings::midiMessage, -1, ID_MIDI_MESSAGE, 1},
        {"MIDI CC", &SensorSettings::midiCC, -1, ID_MIDI_CC, 30},
        {"Jack Polarity", &SensorSettings::jackPolarity, -1, ID_JACK_POLARITY, 0},
    };
    const MainFrameProbe probe = Probe();
    for (const PageEdit& e : edits) {
        SCOPED_TRACE(e.label);
        const auto held = [&] { return e.parameter >= 0 ? Values().parameters[e.parameter] : Values().*e.field; };
        const auto shown = [&] {
            return e.parameter >= 0 ? probe.Slider(e.parameter)->GetValue() : probe.List(e.listId)->GetSelection();
        };
        const int32_t before = held();
        ASSERT_NE(before, e.chosen);
        ASSERT_EQ(shown(), before);

        if (e.parameter >= 0)
            probe.DragSlider(e.parameter, e.chosen);
        else
            probe.PickListEntry(e.listId, e.chosen);
        EXPECT_EQ(held(), e.chosen);
        EXPECT_EQ(probe.MenuLabel(wxID_UNDO), "Undo " + e.label);
        // The derived fields follow the edit state's parameters, not a control's.
        EXPECT_EQ(Values().curveTable, [&] {
            SensorSettings expected = Values();
            float x[CURVE_POINTS];
            float y[CURVE_POINTS];
            ComputeDerivedSettings(expected, x, y);
            return expected.curveTable;
        }());

        Undo();
        EXPECT_EQ(held(), before);
        EXPECT_EQ(shown(), before) << "the page shows the edit state's values back";
        Redo();
        EXPECT_EQ(held(), e.chosen);
        EXPECT_EQ(shown(), e.chosen);
    }
}

TEST_F(SingleWriterTest, ATypedNumberGoesThroughTheEditStateToTheUnitAndAnUndoBringsTheEarlierOneBack)
{
    Probe().Command(wxEVT_MENU, ID_SHOW_VALUES);
    const int earlier = STORED_PARAMETERS[PARAM_MIDI_MIN];  // 20, shown as 10
    ASSERT_EQ(Values().parameters[PARAM_MIDI_MIN], earlier);
    vp::ClearHistory(unit);

    wxSpinCtrl* field = Field(PARAM_MIDI_MIN);
    field->SetValue(40);
    wxSpinEvent typed(wxEVT_SPINCTRL, field->GetId());
    typed.SetEventObject(field);
    typed.SetPosition(40);
    field->HandleWindowEvent(typed);

    EXPECT_EQ(Values().parameters[PARAM_MIDI_MIN], 80);
    EXPECT_EQ(Probe().Slider(PARAM_MIDI_MIN)->GetValue(), 80);
    EXPECT_EQ(Probe().MenuLabel(wxID_UNDO), "Undo MIDI Min");
    ASSERT_TRUE(RunEventLoopUntil([&] { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_MIDI_MIN] == 80; },
                                  EVENT_DEADLINE_MS))
        << "the upload carries the typed value";

    Undo();
    EXPECT_EQ(Values().parameters[PARAM_MIDI_MIN], earlier);
    EXPECT_EQ(Probe().Slider(PARAM_MIDI_MIN)->GetValue(), earlier);
    EXPECT_EQ(field->GetValue(), earlier / 2);
    EXPECT_TRUE(RunEventLoopUntil(
        [&] { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_MIDI_MIN] == earlier; }, EVENT_DEADLINE_MS))
        << "the undo's upload carries the earlier value";
    Probe().Command(wxEVT_MENU, ID_SHOW_VALUES);
}

}  // namespace
