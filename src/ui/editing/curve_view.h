#pragma once
// The curve on the window's plot: recomputed from the sliders after every change, the live
// marker placed for each reading and cleared when readings stop, and View > Show values
// (the numbers on the axes and at the marker, and the number fields beside the sliders, for
// which the window widens as far as the screen allows while the plot gives up the rest).

#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/timer.h>

class wxCommandEvent;
class wxFrame;
class wxUpdateUIEvent;
class wxWindow;

namespace midi_pedal {

class EditState;
class PlotDescription;
class SensorPage;
class Settings;
class XYPlot;

class CurveView final {
public:
    // The windows it lays out for the number fields: the frame, the panel that holds plot and
    // column, and the column (the notebook's parent). The number fields show from the start
    // when the settings say so; View > Show values is routed to it through `frame`.
    CurveView(wxFrame& frame, wxWindow* panel, wxWindow* notebook, XYPlot* plot, EditState& edits,
              SensorPage& page, Settings& settings);
    ~CurveView();
    CurveView(const CurveView&) = delete;
    CurveView& operator=(const CurveView&) = delete;

    // Takes the sliders' positions into the values (the sliders are the source of the
    // parameters), plots the curves of the active sensors, refreshes the page's help.
    void UpdateCurves();
    // Places the live marker for a reading of `sensor`.
    void TrackReading(int sensor, uint32_t reading);
    // Tick labels, the marker's readout and the number fields, as Show values says.
    void ApplyShowValues();

    wxTimer& TrackTimer() { return trackTimer; }

private:
    void ShowNumberFields(bool shown);
    void OnToggleShowValues(wxCommandEvent& event);
    void OnUpdateShowValues(wxUpdateUIEvent& event);

    wxFrame& frame;
    wxWindow* panel;
    wxWindow* notebook;
    XYPlot* plot;
    EditState& edits;
    SensorPage& page;
    Settings& settings;
    std::unique_ptr<PlotDescription> plotDescription;  // the plot as a screen reader reads it

    bool showValues = false;  // View > Show values, remembered in the settings
    bool numberFieldsShown = false;
    wxSize plotMinWithoutFields;  // the plot's minimum before the number fields took room
    wxTimer trackTimer;           // clears the live marker when the pedal stops reporting
};

}  // namespace midi_pedal
