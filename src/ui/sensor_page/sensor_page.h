#pragma once
// The sensor pages of the window's notebook: each sensor's sliders and lists, bound to the
// settings records; the tooltips that say their values (and what the unit stores instead);
// and the value of a slider being moved, shown for a while in the status bar.

#include <array>
#include <functional>
#include <optional>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/unit/sensor_settings.h"

class wxNotebook;
class wxPanel;
class wxSlider;
class wxSpinCtrl;
class wxWindow;

class SensorPage final : public wxEvtHandler {
public:
    using ShowStatus = std::function<void(const wxString& text)>;

    // Adds a page per sensor to `notebook`, its controls bound to `values` (which outlive it).
    SensorPage(wxNotebook* notebook, SensorArray& values, ShowStatus showStatus);

    wxPanel* Page(int sensor) const { return pages[sensor]; }
    wxSlider* Slider(int sensor, int parameter) const { return sliders[sensor][parameter]; }
    // The sensor and parameter of a slider's identifier, or false for another control.
    static bool SliderOf(int id, int& sensor, int& parameter);

    // Copies the sliders' positions into the records' parameters.
    void ReadSliders();
    // Sets the records' stored fields and the controls to these values; raises no event.
    void ShowValues(const SensorArray& shown);
    // Puts the records' values into every slider and list (after they changed from code).
    void ShowRecords();
    // Puts the records' values into the lists.
    void ShowListValues();
    // Checks a list choice against the other sensors' and takes it into the records; false
    // (and the list put back) when refused.
    bool TakeListChoices();
    // Every slider of the sensor back at its default sensitivity; raises no event.
    void ResetSensitivity(int sensor);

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
    void OnStatusTimer(wxTimerEvent& event);

    wxNotebook* notebook;
    SensorArray& values;
    ShowStatus showStatus;
    std::array<wxPanel*, SENSOR_COUNT> pages{};
    std::array<std::array<wxSlider*, PARAMETER_COUNT>, SENSOR_COUNT> sliders{};
    std::array<std::array<wxSpinCtrl*, PARAMETER_COUNT>, SENSOR_COUNT> numberFields{};
    wxTimer statusTimer;
};
