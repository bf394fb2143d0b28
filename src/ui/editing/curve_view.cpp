// The curve on the window's plot: recomputed from the sliders after every change, the live
// marker placed for each reading, and the numbers View > Show values adds.
#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/pen.h>

#include "core/curve/curve.h"
#include "core/curve/sensor_colours.h"
#include "core/curve/tracking.h"
#include "plot/xyplot.h"
#include "ui/sensor_page/control_help.h"
#include "ui/editing/edit_state.h"
#include "ui/frame/main_frame.h"
#include "ui/editing/plot_description.h"
#include "ui/sensor_page/sensor_page.h"
#include "ui/settings/settings.h"

namespace {

constexpr int CURVE_PEN_WIDTH = 2;

// The values labelled on both axes of the plot, on the unit's 0..127 scale.
constexpr int TICK_LABEL_STEPS[] = {0, 32, 64, 96, 127};

}  // namespace

void MidiMainFrame::UpdateCurves()
{
    // The sliders are the source of the parameters.
    sensorPage->ReadSliders();
    bool firstPlotted = true;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        SensorSettings& sensor = edits->Values()[s];
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeDerivedSettings(sensor, x, y);

        if (!sensor.active)
            continue;
        // The first plotted sensor replaces every curve; later ones add theirs.
        const int flags = firstPlotted ? PLOT_REFRESH : PLOT_REFRESH | PLOT_APPEND;
        firstPlotted = false;
        const RgbColour& c = SENSOR_COLOURS[s];
        plot->PlotSeries(x, y, CURVE_POINTS, flags, wxColour(c.red, c.green, c.blue, wxALPHA_OPAQUE),
                         CURVE_PEN_WIDTH, wxPENSTYLE_SOLID);
    }
    sensorPage->RefreshHelp(edits->StoredInUnit());
    plotDescription->CurvesChanged(edits->Values());
}

void MidiMainFrame::TrackReading(int sensor, uint32_t reading)
{
    const SensorArray& values = edits->Values();
    if (sensor < 0 || sensor >= SENSOR_COUNT || !values[sensor].active)
        return;
    const MarkerPlacement marker = PlaceMarker(values[sensor].curveTable, reading);
    const int series = TrackingSeriesIndex(values, sensor);
    plot->SetMarker(marker.pointIndex, marker.fraction, series);
    plotDescription->PedalAt(marker, reading);
    if (showValues) {
        const int output = static_cast<int>(std::min<uint32_t>(reading, CURVE_POINTS - 1));
        // On a flat end any input there sends this output: the readout names the end, not
        // the one input the marker is drawn at.
        plot->SetMarkerText(series, marker.edge == MarkerEdge::none
                                        ? MarkerReadout(static_cast<int>(std::lround(marker.pointIndex + marker.fraction)),
                                                        output)
                                        : MarkerEdgeReadout(marker.edge == MarkerEdge::start, output));
    }
    trackTimer.StartOnce(marker.timeoutMs);
}

void MidiMainFrame::OnTrackTimer(wxTimerEvent&) { plot->ClearMarker(0); }

void MidiMainFrame::ApplyShowValues()
{
    std::vector<XYPlot::TickLabel> labels;
    if (showValues)
        for (const int step : TICK_LABEL_STEPS)
            labels.push_back({static_cast<float>(step) / (CURVE_POINTS - 1), wxString::Format("%d", step)});
    plot->SetTickLabels(labels, labels);
    ShowNumberFields(showValues);
    if (!showValues)
        for (int s = 0; s < SENSOR_COUNT; ++s)
            plot->SetMarkerText(s, wxEmptyString);
}

void MidiMainFrame::OnToggleShowValues(wxCommandEvent&)
{
    showValues = !showValues;
    settings->SetShowValues(showValues);
    ApplyShowValues();
}

void MidiMainFrame::OnUpdateShowValues(wxUpdateUIEvent& event) { event.Check(showValues); }
