#pragma once
// What the user's edits do, wherever they come from: a slider, a list, Reset sensitivity,
// the Edit menu (Undo, Redo, Revert to stored settings, Curve shape), a calibration. Each
// goes through the edit state (the one writer of the values), then the curve, the upload a
// quarter second later, "Make permanent" offered, the title's mark, and one named step of
// the history.
//
// Its commands are routed by its own Binds on the frame, made here; the frame offers it the
// keys it takes (TakeKey).

#include <cstdint>
#include <functional>
#include <vector>

#include "core/unit/sensor_settings.h"
#include "ui/editing/field_change.h"

class wxCommandEvent;
class wxKeyEvent;
class wxMenu;
class wxScrollEvent;
class wxUpdateUIEvent;
class wxString;
class wxWindow;

namespace midi_pedal {

class CurveView;
class EditHistory;
class EditState;
class SensorPage;

// The Edit menu, its undo and redo items labelled by `history` ("Undo Bending")
// (ui/editing/edit_menu.cpp).
wxMenu* BuildEditMenu(EditHistory& history);
// Edit > Curve shape (ui/editing/curve_shape_command.cpp).
wxMenu* BuildCurveShapeMenu();

class EditingCommands final {
public:
    // What an edit asks of the rest of the window besides the curve.
    struct Effects {
        std::function<void()> scheduleUpload;      // the upload, 250 ms after the last edit
        std::function<void()> offerMakePermanent;  // "Make permanent" enabled
    };

    // Routes the Edit menu, the sliders' release and Reset sensitivity through `frame`.
    EditingCommands(wxWindow& frame, EditState& edits, SensorPage& page, CurveView& curves, Effects effects);
    ~EditingCommands();
    EditingCommands(const EditingCommands&) = delete;
    EditingCommands& operator=(const EditingCommands&) = delete;

    // An edit the sensor page reports: applied, then the edit's effects and its step, named
    // after the last change (the one the user made).
    void FieldsChanged(const std::vector<FieldChange>& changes);
    // What every edit brings: the curve, the upload, "Make permanent", the title's mark.
    void ValuesEdited();
    // Shows values from the history, as an edit of the user's would.
    void ShowStep(const SensorArray& values);
    // Shows these stored fields on the controls without an edit's effects (a read-back).
    void ShowWithoutEdit(const SensorArray& values);
    // Moves the Sensor Min and Sensor Max sliders of one sensor as one edit (a calibration).
    void SetSensorRange(int sensor, int32_t sensorMin, int32_t sensorMax);

    // Ctrl+Y redoes; true when the key was taken.
    bool TakeKey(const wxKeyEvent& event);

private:
    // Sets one sensor's parameters as one edit, recorded as the step `name`.
    void EditParameters(int sensor, const SensitivityParameters& parameters, const wxString& name);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnRevertToStored(wxCommandEvent& event);
    void OnUpdateRevertToStored(wxUpdateUIEvent& event);
    void OnSliderReleased(wxScrollEvent& event);
    void OnResetSensitivity(wxCommandEvent& event);
    void OnCurveShape(wxCommandEvent& event);

    wxWindow& frame;
    EditState& edits;
    SensorPage& page;
    CurveView& curves;
    Effects effects;
};

}  // namespace midi_pedal
