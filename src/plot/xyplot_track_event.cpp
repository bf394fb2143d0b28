#include "plot/xyplot_track_event.h"

namespace midi_pedal {

wxDEFINE_EVENT(EVT_XYPLOT_TRACK, XYPlotTrackEvent);

// Registered with base wxEvent; the factory builds a null-typed event with id 0.
wxIMPLEMENT_DYNAMIC_CLASS(XYPlotTrackEvent, wxEvent);

XYPlotTrackEvent::XYPlotTrackEvent(wxEventType type, int id) : wxNotifyEvent(type, id) {}

wxEvent* XYPlotTrackEvent::Clone() const
{
    return new XYPlotTrackEvent(*this);
}

}  // namespace midi_pedal
