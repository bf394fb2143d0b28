/*
 * Turns the curve and the pedal's position into one text for a screen reader and limits how often
 * it is handed over. CurvesChanged and PedalAt each replace their own words and call Publish,
 * which hands over at once or leaves it to a timer. A second timer drops the pedal's words when
 * readings stop.
 */
#include "ui/editing/plot_description.h"

#include <algorithm>
#include <cmath>

#include <wx/translation.h>
#include <wx/window.h>

#include "core/curve/curve_description.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

PlotDescription::PlotDescription(wxWindow* plot) : plot(plot)
{
    SetAccessibleName(plot, _("Response curve"));
    SetAccessibleRole(plot, AccessibleRole::Image);
    intervalTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HandOver(); });
    positionTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        positionWords.clear();
        Publish();
    });
}

void PlotDescription::CurvesChanged(const SensorArray& values)
{
    // This build has one sensor: the first active one is the pedal the words are about.
    curveWords.clear();
    for (const SensorSettings& sensor : values)
        if (sensor.active) {
            curveWords = CurveDescription(SummariseCurve(sensor.curveTable));
            break;
        }
    Publish();
}

void PlotDescription::PedalAt(const MarkerPlacement& marker, uint32_t reading)
{
    // The nearest point of the curve: index 41 with a fraction of 0.6 is told as input 42.
    const int input = static_cast<int>(std::lround(marker.pointIndex + marker.fraction));
    const int output = static_cast<int>(std::min<uint32_t>(reading, CURVE_POINTS - 1));
    // On a flat end no one input gave the output: the words name the end instead.
    positionWords = marker.edge == MarkerEdge::none ? PedalPositionText(input, output)
                                                    : PedalAtEndText(marker.edge == MarkerEdge::start, output);
    // Each reading starts the timer afresh, so it fires only once none has come for timeoutMs.
    positionTimer.StartOnce(marker.timeoutMs);
    Publish();
}

wxString PlotDescription::Text() const
{
    wxString text = wxString::FromUTF8(curveWords);
    if (!positionWords.empty())
        text += (text.empty() ? "" : " ") + wxString::FromUTF8(positionWords);
    return text;
}

void PlotDescription::Publish()
{
    if (intervalTimer.IsRunning())
        return;  // the waiting change takes the latest words when its time comes
    const auto sinceLast = std::chrono::steady_clock::now() - handedOverAt;
    const auto interval = std::chrono::milliseconds(PLOT_DESCRIPTION_INTERVAL_MS);
    // With the last hand-over exactly 100 ms ago, the timer is set to 151 ms: the cast drops part
    // milliseconds, and the one added keeps the wait from falling short.
    if (sinceLast >= interval)
        HandOver();
    else if (Text() != handedOver)
        intervalTimer.StartOnce(
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(interval - sinceLast).count()) + 1);
}

void PlotDescription::HandOver()
{
    // Built now, not when the timer was started: a change taken back meanwhile is not handed over,
    // and handedOverAt stays at the last real hand-over.
    const wxString text = Text();
    if (text == handedOver)
        return;
    SetAccessibleDescription(plot, text);
    handedOver = text;
    handedOverAt = std::chrono::steady_clock::now();
}

}  // namespace midi_pedal
