// The window's values, their history and the title that follows them.
#include "ui/editing/edit_state.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "core/curve/curve.h"
#include "ui/frame/frame_tables.h"
#include "ui/frame/ids.h"

namespace midi_pedal {

const char BASE_TITLE[] = "Brannick MIDI Pedal Controller";

namespace {

// Whether the sliders of the sensors the window handles agree.
bool SameParameters(const SensorArray& a, const SensorArray& b)
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (a[s].active && a[s].parameters != b[s].parameters)
            return false;
    return true;
}

}  // namespace

EditState::EditState(ShowStep showStep, SetTitle setTitle)
    : history(
          [this, showStep = std::move(showStep)](const SensorArray& shown, const TitleState& shownStepTitle) {
              stepTitle = shownStepTitle;
              showStep(shown);
          },
          EDIT_HISTORY_STEPS),
      burstTimer(this, ID_BURST_TIMER), setTitle(std::move(setTitle))
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        values[s] = DefaultSensorSettings(s);
    ComputeDerived();
    Bind(wxEVT_TIMER, &EditState::OnBurstTimer, this, ID_BURST_TIMER);
}

void EditState::Apply(const FieldChange& change)
{
    if (change.sensor < 0 || change.sensor >= SENSOR_COUNT)
        return;
    SetField(values[change.sensor], change.field, change.value);
    if (ParameterOf(change.field) >= 0)
        ComputeDerived();
}

void EditState::TakeParameters(const std::array<SensitivityParameters, SENSOR_COUNT>& shown)
{
    // Called on every slider step with what the sliders show, which an Apply of the same step
    // has mostly taken already: the curve table is computed again only when something moved.
    bool moved = false;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        moved = moved || !(values[s].parameters == shown[s]);
        values[s].parameters = shown[s];
    }
    if (moved)
        ComputeDerived();
}

void EditState::SetParameters(int sensor, const SensitivityParameters& parameters)
{
    if (sensor < 0 || sensor >= SENSOR_COUNT)
        return;
    values[sensor].parameters = parameters;
    ComputeDerived();
}

void EditState::TakeStoredFields(const SensorArray& shown)
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (values[s].active)
            CopyStoredFields(shown[s], values[s]);
    ComputeDerived();
}

void EditState::TakeRecords(const PresetRecords& records)
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        ApplyRecordToSettings(records[s], values[s]);
    ComputeDerived();
}

void EditState::ComputeDerived()
{
    for (SensorSettings& sensor : values) {
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeDerivedSettings(sensor, x, y);
    }
}

void EditState::RecordStep(const wxString& name, int burstKey)
{
    history.Record(name, shownValues, values, shownTitle, title, burstKey);
    shownValues = values;
    shownTitle = title;
    if (burstKey != 0)
        burstTimer.StartOnce(EDIT_BURST_MS);
}

void EditState::ValuesReplaced()
{
    history.EndBurst();
    shownValues = values;
}

void EditState::StepShown()
{
    shownValues = values;
    title = stepTitle;
    shownTitle = title;
    // Back at the sliders of the preset the title names, the mark goes; away from them it
    // comes, as after any slider movement.
    if (title.namesPreset) {
        modified = !SameParameters(values, title.presetValues);
        setTitle(modified ? title.presetTitle + MODIFIED_MARK : title.presetTitle);
    } else {
        modified = false;
        setTitle(BASE_TITLE);
    }
}

void EditState::Edited()
{
    ownValues = true;
    // A title that names a preset gets one modification mark; the bare title never does.
    if (title.namesPreset && !modified) {
        modified = true;
        setTitle(title.presetTitle + MODIFIED_MARK);
    }
}

void EditState::ShowBaseTitle()
{
    setTitle(BASE_TITLE);
    title = TitleState{};
    modified = false;
}

void EditState::ShowPresetName(const wxString& path) { ShowPresetName(path, values); }

void EditState::ShowPresetName(const wxString& path, const SensorArray& fileValues)
{
    // Replaces any modification mark.
    title.namesPreset = true;
    title.presetTitle = wxString(BASE_TITLE) + " - " + wxFileName(path).GetName();
    title.presetValues = fileValues;
    modified = !SameParameters(values, title.presetValues);
    setTitle(modified ? title.presetTitle + MODIFIED_MARK : title.presetTitle);
    history.RetitleCurrent(title);
    shownTitle = title;
}

bool EditState::DiffersFromStored() const { return storedInUnit && AnyStoredFieldDiffers(values, *storedInUnit); }

void EditState::OnBurstTimer(wxTimerEvent&)
{
    // A drag lasts while the button is held, however long the thumb rests.
    if (wxGetMouseState().LeftIsDown())
        burstTimer.StartOnce(EDIT_BURST_MS);
    else
        history.EndBurst();
}

}  // namespace midi_pedal
