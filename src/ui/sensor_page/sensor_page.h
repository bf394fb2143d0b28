#pragma once
// The sensor pages of the window's notebook: each sensor's sliders and lists, showing the
// edit state's values and reporting what the user changes (the edit state applies it);
// the tooltips that say their values (and what the unit stores instead); and the value of a
// slider being moved, shown for a while in the status bar.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/unit/sensor_settings.h"
#include "ui/editing/field_change.h"

class wxGridBagSizer;
class wxNotebook;
class wxPanel;
class wxSlider;
class wxSpinCtrl;
class wxWindow;

namespace midi_pedal {

class EditState;

class SensorPage final : public wxEvtHandler {
public:
    using ShowStatus = std::function<void(const wxString& text)>;
    // One edit of the user's: a slider moved (dragged, keyed, typed into its number field)
    // or a list's choice was taken; the controls already show the values. The change the
    // user made is the last; a list choice takes along every other list whose choice differs
    // from the values (one set from code without its event) before it.
    using ReportChange = std::function<void(const std::vector<FieldChange>& changes)>;

    // Adds a page per sensor to `notebook`, its controls showing the values of `edits`
    // (which outlives it).
    SensorPage(wxNotebook* notebook, const EditState& edits, ShowStatus showStatus, ReportChange reportChange);

    wxPanel* Page(int sensor) const { return pages[sensor]; }
    wxSlider* Slider(int sensor, int parameter) const { return sliders[sensor][parameter]; }
    // The sensor and parameter of a slider's identifier, or false for another control.
    static bool SliderOf(int id, int& sensor, int& parameter);

    // The sliders' positions: the source of the parameters, even of a slider set from code.
    std::array<SensitivityParameters, SENSOR_COUNT> SliderPositions() const;
    // The sensor whose page is selected.
    int SelectedSensor() const;
    // Puts the values into every slider and list (after they changed from code); raises no event.
    void ShowValues();
    // Puts the values into the lists.
    void ShowListValues();

    // Whether the pages' controls take edits; disabled ones show plainly that what they
    // hold is not live.
    void EnableControls(bool enabled);

    // Every tooltip, with the current values and, where they differ, those in `stored`.
    void RefreshHelp(const std::optional<SensorArray>& stored);
    // "Bending: +35" in the status bar, cleared two seconds after the last movement.
    void ShowSliderStatus(int sliderId);

    // A number field beside each slider, on the scale people read (View > Show values):
    // a number typed there moves the slider as a drag would.
    void ShowNumberFields(bool shown);
    wxSpinCtrl* NumberField(int sensor, int parameter) const { return numberFields[sensor][parameter]; }

private:
    void Build(int sensor);
    // The number fields, hidden, once: created after the controls they sit beside.
    void BuildNumberFields();
    void OnSliderMoved(wxCommandEvent& event);
    void OnListChosen(wxCommandEvent& event);
    // Checks the lists' choices against the other sensors' and takes them into the lists'
    // own fields; false (and the lists put back) when refused.
    bool TakeListChoices();
    void OnStatusTimer(wxTimerEvent& event);

    // What a list holds while the user chooses: its validator's field. It is the page's own,
    // so that a choice reaches the values only as a reported change.
    struct ListFields {
        std::array<int, 4> fields{};  // by SensorField, from midiChannel on
        int& operator[](SensorField f) { return fields[static_cast<std::size_t>(f) - PARAMETER_COUNT]; }
        int operator[](SensorField f) const { return fields[static_cast<std::size_t>(f) - PARAMETER_COUNT]; }
    };

    wxNotebook* notebook;
    const EditState& edits;
    const SensorArray& values;  // the edit state's
    ShowStatus showStatus;
    ReportChange reportChange;
    std::array<ListFields, SENSOR_COUNT> listFields{};
    std::array<wxPanel*, SENSOR_COUNT> pages{};
    std::array<std::array<wxSlider*, PARAMETER_COUNT>, SENSOR_COUNT> sliders{};
    std::array<std::array<wxSpinCtrl*, PARAMETER_COUNT>, SENSOR_COUNT> numberFields{};  // null until built
    std::array<wxGridBagSizer*, SENSOR_COUNT> grids{};  // each page's, owned by it
    bool numberFieldsBuilt = false;
    bool numberFieldsShown = false;
    wxTimer statusTimer;
};

}  // namespace midi_pedal
