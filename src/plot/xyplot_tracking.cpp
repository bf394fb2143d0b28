// XYPlot's mouse tracking: where the mouse lies on each series, sent as an XYPlotTrackEvent.
#include "plot/xyplot.h"

namespace midi_pedal {

void XYPlot::OnMouseMove(wxMouseEvent& event)
{
    XYPlotTrackEvent track(EVT_XYPLOT_TRACK, GetId());
    track.SetEventObject(this);

    float x = 0;
    float y = 0;
    if (FromPixel(event.GetPosition(), x, y)) {
        for (int s = 0; s < seriesCount; ++s) {
            int32_t lo = seriesStart[s];
            int32_t hi = seriesStart[s + 1] - 1;
            // A series without points has no sample to report; one with a single
            // point reports that point. Neither has a segment to interpolate.
            if (hi < lo) {
                track.segmentIndices.push_back(-1);
                track.segmentFractions.push_back(0.0);
                continue;
            }
            // Bisection; x values ascend within a series.
            while (hi - lo > 1) {
                const int32_t mid = lo + (hi - lo) / 2;
                if (xValues[mid] < x)
                    lo = mid;
                else
                    hi = mid;
            }
            const double span = static_cast<double>(xValues[hi]) - xValues[lo];
            track.segmentIndices.push_back(lo);
            // Equal x values (or a single point) span nothing: fraction 0.
            track.segmentFractions.push_back(span != 0 ? (static_cast<double>(x) - xValues[lo]) / span : 0.0);
        }
        track.inside = true;
    }
    GetEventHandler()->ProcessEvent(track);
}

void XYPlot::OnMouseLeave(wxMouseEvent&)
{
    XYPlotTrackEvent track(EVT_XYPLOT_TRACK, GetId());
    track.SetEventObject(this);
    GetEventHandler()->ProcessEvent(track);
}

}  // namespace midi_pedal
