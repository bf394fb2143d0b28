#pragma once
// What the window's values are and where they came from: the settings records, the undo
// history with its bursts, the preset the title names and whether they were changed since,
// and what the unit reported as stored. It decides the title; the window shows the rest.
// It is the one writer of the values: the controls report what changed and read the values
// back, so that what is sent, saved and undone is never written behind its back. The fields
// derived from the parameters (the curve table, the filter coefficients) follow every write.

#include <functional>
#include <optional>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/presets/preset_format.h"
#include "core/unit/sensor_settings.h"
#include "ui/editing/edit_history.h"
#include "ui/editing/field_change.h"

namespace midi_pedal {

extern const char BASE_TITLE[];

class EditState final : public wxEvtHandler {
public:
    using SetTitle = std::function<void(const wxString& title)>;
    using ShowStep = std::function<void(const SensorArray& values)>;

    // `showStep` puts values from the history on the window as an edit of the user's would,
    // and then calls StepShown; `setTitle` sets the window's title.
    EditState(ShowStep showStep, SetTitle setTitle);

    const SensorArray& Values() const { return values; }

    // What changes the values (each leaves the history and the title alone: the caller says
    // what the change is with RecordStep, Edited or ValuesReplaced).
    // A control changed one field.
    void Apply(const FieldChange& change);
    // The sensitivity parameters of every sensor, as the sliders show them.
    void TakeParameters(const std::array<SensitivityParameters, SENSOR_COUNT>& shown);
    // The sensitivity parameters of one sensor (a reset, a curve shape, a calibration).
    void SetParameters(int sensor, const SensitivityParameters& parameters);
    // The stored fields of the sensors the window handles: a step of the history, what the
    // unit stores.
    void TakeStoredFields(const SensorArray& shown);
    // A preset's records, whatever their values.
    void TakeRecords(const PresetRecords& records);

    EditHistory& History() { return history; }

    // Records the change the values now hold as a step named `name`; with a burst key (the
    // slider's identifier) the step grows with further changes of that control.
    void RecordStep(const wxString& name, int burstKey = 0);
    // The values changed without a step of their own (a read-back of the unit).
    void ValuesReplaced();
    // A step of the history is shown: the title is the one of that step, and its mark
    // follows whether the values are back at the preset's.
    void StepShown();
    // The user moved a slider: the values are the window's own, and a title that names a
    // preset gets its modification mark.
    void Edited();
    // The user picked a list entry: the values are the window's own, but the title keeps
    // what it says (the mark follows the sliders only).
    void ListEdited() { ownValues = true; }
    // The end of a burst: the next change starts a step of its own.
    void EndBurst() { history.EndBurst(); }

    // Edited or loaded since the unit's stored settings were read.
    bool OwnValues() const { return ownValues; }
    void ValuesReadFromUnit() { ownValues = false; }

    // The title names no preset: the next step recorded goes from the title before to this.
    void ShowBaseTitle();
    // The title names the preset at `path`; the values are the preset's, at the step shown
    // last, which keeps that title for undo and redo.
    void ShowPresetName(const wxString& path);
    // The same for a preset whose file holds `fileValues`: where the window's sliders could
    // not take what the file holds, the title has its mark from the start, and keeps it
    // through undo and redo until the sliders hold the file's values.
    void ShowPresetName(const wxString& path, const SensorArray& fileValues);
    bool TitleNamesPreset() const { return title.namesPreset; }

    // What the unit reported as stored: its last read-back or the verified make-permanent.
    const std::optional<SensorArray>& StoredInUnit() const { return storedInUnit; }
    void SetStoredInUnit(const SensorArray& stored) { storedInUnit = stored; }
    // Whether a stored field of the values differs from what the unit stores.
    bool DiffersFromStored() const;

private:
    friend struct MainFrameProbe;  // tests set up values no control offers through it

    void ComputeDerived();
    void OnBurstTimer(wxTimerEvent& event);

    SensorArray values{};
    // Undo and redo. `shownValues` are the values as of the newest change the history knows
    // of: the next step's values before it.
    EditHistory history;
    SensorArray shownValues{};
    wxTimer burstTimer;  // ends a burst of changes of one slider a second after the last
    std::optional<SensorArray> storedInUnit;

    SetTitle setTitle;
    TitleState title;       // what the title says now
    TitleState shownTitle;  // the title as of the newest change the history knows of
    TitleState stepTitle;   // the title of the step the history is showing
    bool modified = false;  // edited since the preset in the title was loaded or saved
    bool ownValues = false;
};

}  // namespace midi_pedal
