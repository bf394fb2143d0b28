// The edits of the sliders, the lists and Reset sensitivity, and the routing of every
// editing command. The Edit menu's handlers are in ui/editing/edit_menu.cpp, Curve shape's
// in ui/editing/curve_shape_command.cpp.
#include "ui/editing/editing_commands.h"

#include <array>
#include <utility>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/translation.h>

#include "ui/editing/curve_view.h"
#include "ui/editing/edit_state.h"
#include "ui/frame/frame_tables.h"
#include "ui/frame/ids.h"
#include "ui/sensor_page/sensor_page.h"

namespace midi_pedal {

namespace {

// The label of a list's field, naming its step in the edit history.
const char* ListLabel(SensorField field)
{
    switch (field) {
    case SensorField::midiChannel: return MIDI_CHANNEL_LABEL;
    case SensorField::midiMessage: return MIDI_MESSAGE_LABEL;
    case SensorField::midiCC: return MIDI_CC_LABEL;
    case SensorField::jackPolarity: return JACK_POLARITY_LABEL;
    }
    // No list's field gets here; FieldsChanged deals with the sliders' fields before it asks for a
    // label.
    return "";
}

}  // namespace

EditingCommands::EditingCommands(wxWindow& frame, EditState& edits, SensorPage& page, CurveView& curves,
                                 Effects effects)
    : frame(frame), edits(edits), page(page), curves(curves), effects(std::move(effects))
{
    frame.Bind(wxEVT_MENU, &EditingCommands::OnUndo, this, wxID_UNDO);
    frame.Bind(wxEVT_MENU, &EditingCommands::OnRedo, this, wxID_REDO);
    frame.Bind(wxEVT_MENU, &EditingCommands::OnRevertToStored, this, ID_REVERT_TO_STORED);
    frame.Bind(wxEVT_UPDATE_UI, &EditingCommands::OnUpdateRevertToStored, this, ID_REVERT_TO_STORED);
    frame.Bind(wxEVT_MENU, &EditingCommands::OnCurveShape, this, ID_FIRST_CURVE_SHAPE, ID_LAST_CURVE_SHAPE);
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        frame.Bind(wxEVT_SCROLL_THUMBRELEASE, &EditingCommands::OnSliderReleased, this,
                   SensorControlId(ID_FIRST_SLIDER, s), SensorControlId(ID_LAST_SLIDER, s));
        frame.Bind(wxEVT_BUTTON, &EditingCommands::OnResetSensitivity, this, SensorControlId(ID_RESET_SENSITIVITY, s));
    }
}

// The toolkit does not drop these Binds by itself, as EditingCommands is no wxEvtHandler: left in
// place, they would call handlers of a destroyed object. Each Unbind must repeat the event,
// handler and identifiers of its Bind in the constructor, and the frame must still exist here.
EditingCommands::~EditingCommands()
{
    frame.Unbind(wxEVT_MENU, &EditingCommands::OnUndo, this, wxID_UNDO);
    frame.Unbind(wxEVT_MENU, &EditingCommands::OnRedo, this, wxID_REDO);
    frame.Unbind(wxEVT_MENU, &EditingCommands::OnRevertToStored, this, ID_REVERT_TO_STORED);
    frame.Unbind(wxEVT_UPDATE_UI, &EditingCommands::OnUpdateRevertToStored, this, ID_REVERT_TO_STORED);
    frame.Unbind(wxEVT_MENU, &EditingCommands::OnCurveShape, this, ID_FIRST_CURVE_SHAPE, ID_LAST_CURVE_SHAPE);
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        frame.Unbind(wxEVT_SCROLL_THUMBRELEASE, &EditingCommands::OnSliderReleased, this,
                     SensorControlId(ID_FIRST_SLIDER, s), SensorControlId(ID_LAST_SLIDER, s));
        frame.Unbind(wxEVT_BUTTON, &EditingCommands::OnResetSensitivity, this,
                     SensorControlId(ID_RESET_SENSITIVITY, s));
    }
}

void EditingCommands::FieldsChanged(const std::vector<FieldChange>& changes)
{
    if (changes.empty())
        return;
    // All changes are in the edit state before anything is drawn or recorded, so the one step
    // below holds the whole batch.
    for (const FieldChange& each : changes)
        edits.Apply(each);
    const FieldChange& change = changes.back();
    // -1 for a list. For a slider, the index picks the label and, added to the sensor's first
    // slider identifier, gives the burst key: parameter 2 has the first identifier plus 2.
    const int parameter = ParameterOf(change.field);
    if (parameter >= 0) {
        ValuesEdited();
        // A drag or a burst of keys on one slider is one step: the slider is the burst's key.
        edits.RecordStep(wxGetTranslation(PARAMETER_LABELS[parameter]),
                         SensorControlId(ID_FIRST_SLIDER, change.sensor) + parameter);
        return;
    }
    // A list changes no curve, and no slider: the title keeps what it says.
    effects.scheduleUpload();
    effects.offerMakePermanent();
    edits.ListEdited();
    // Without a burst key RecordStep gets 0 and leaves the burst timer alone, unlike for a slider.
    edits.RecordStep(wxGetTranslation(ListLabel(change.field)));
}

// Changes no values and records no step: callers write to the edit state first and call RecordStep
// afterwards. ShowStep ends with StepShown instead, which works out anew the title's mark that
// Edited may have set here.
void EditingCommands::ValuesEdited()
{
    curves.UpdateCurves();
    effects.scheduleUpload();
    effects.offerMakePermanent();
    edits.Edited();
}

// The edit state comes first, because ShowValues is given no values and the controls read them
// back from there. History, title and OwnValues stay as they were; until ValuesReplaced is called,
// the next recorded step would still start from the values before this.
void EditingCommands::ShowWithoutEdit(const SensorArray& values)
{
    edits.TakeStoredFields(values);
    page.ShowValues();
}

void EditingCommands::EditParameters(int sensor, const SensitivityParameters& parameters, const wxString& name)
{
    // The other sliders stay the source of their parameters, as after any edit.
    std::array<SensitivityParameters, SENSOR_COUNT> positions = page.SliderPositions();
    // The index is not checked here: callers must pass 0 to SENSOR_COUNT - 1, as SetSensorRange
    // and OnResetSensitivity make sure of.
    positions[static_cast<std::size_t>(sensor)] = parameters;
    edits.TakeParameters(positions);
    page.ShowValues();
    ValuesEdited();
    edits.RecordStep(name);
}

void EditingCommands::SetSensorRange(int sensor, int32_t sensorMin, int32_t sensorMax)
{
    if (sensor < 0 || sensor >= SENSOR_COUNT)
        return;
    // Starts from what the sliders show, so that only the two ends of the range change and the
    // sensor's other parameters are kept.
    SensitivityParameters parameters = page.SliderPositions()[sensor];
    parameters[PARAM_SENSOR_MIN] = sensorMin;
    parameters[PARAM_SENSOR_MAX] = sensorMax;
    EditParameters(sensor, parameters, wxGetTranslation(CALIBRATION_STEP));
}

void EditingCommands::OnResetSensitivity(wxCommandEvent& event)
{
    // One handler serves the button of each sensor. Their identifiers lie SENSOR_ID_STRIDE apart,
    // so the one a single stride above ID_RESET_SENSITIVITY gives sensor 1.
    const int sensor = (event.GetId() - ID_RESET_SENSITIVITY) / SENSOR_ID_STRIDE;
    if (sensor < 0 || sensor >= SENSOR_COUNT)
        return;
    SensitivityParameters defaults;
    defaults.values = DEFAULT_SENSITIVITY;
    EditParameters(sensor, defaults, wxGetTranslation(RESET_SENSITIVITY_STEP));
}

}  // namespace midi_pedal
