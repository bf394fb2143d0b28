#pragma once
// The event an XYPlot sends while the mouse moves over it or leaves it.

#include <vector>

#include <wx/event.h>

namespace midi_pedal {

// Where the mouse lies on each series of the plot: for every series the sample at
// or left of the mouse's x and the fraction of the way to the next sample.
class XYPlotTrackEvent final : public wxNotifyEvent {
public:
    explicit XYPlotTrackEvent(wxEventType type = wxEVT_NULL, int id = 0);
    XYPlotTrackEvent(const XYPlotTrackEvent& other) = default;

    wxEvent* Clone() const override;

    // Per series: the fraction of the way from the found sample to the next one.
    std::vector<double> segmentFractions;
    // Per series: the index of the found sample in the plot's concatenated point
    // store (for series 0 the index within the series); -1 for a series without points.
    std::vector<int> segmentIndices;
    // The mouse is inside the plot rectangle (border included); the arrays are
    // empty otherwise.
    bool inside = false;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(XYPlotTrackEvent);
};

wxDECLARE_EVENT(EVT_XYPLOT_TRACK, XYPlotTrackEvent);

}  // namespace midi_pedal
