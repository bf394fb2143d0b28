// The main window's curve update and live tracking, thin over the curve computation.
#include <algorithm>
#include <cmath>

#include <wx/pen.h>
#include <wx/slider.h>

#include "curve/curve.h"
#include "curve/sensor_colours.h"
#include "curve/tracking.h"
#include "plot/xyplot.h"
#include "ui/control_help.h"
#include "ui/main_frame.h"

namespace {

constexpr int CURVE_PEN_WIDTH = 2;

}  // namespace

// Appends the active sensors in index order, the order TrackingSeriesIndex relies on when
// TrackReading looks up a series.
void MidiMainFrame::UpdateCurves()
{
    bool firstPlotted = true;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        SensorSettings& sensor = sensors[s];
        // The sliders are the source of the parameters.
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            sensor.parameters[k] = sliders[s][k]->GetValue();

        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        // Comes before the active check, so inactive sensors are computed too and only their
        // plotting is skipped.
        ComputeDerivedSettings(sensor, x, y);

        if (!sensor.active)
            continue;
        // The first plotted sensor replaces every curve; later ones add theirs.
        const int flags = firstPlotted ? PLOT_REFRESH : PLOT_REFRESH | PLOT_APPEND;
        // Cleared only once a sensor is plotted: with sensors 1 and 2 active, 1 replaces the old
        // curves and 2 is appended.
        firstPlotted = false;
        const RgbColour& c = SENSOR_COLOURS[s];
        plot->PlotSeries(x, y, CURVE_POINTS, flags, wxColour(c.red, c.green, c.blue, wxALPHA_OPAQUE),
                         CURVE_PEN_WIDTH, wxPENSTYLE_SOLID);
    }
    RefreshControlHelp();
}

void MidiMainFrame::TrackReading(int sensor, uint32_t reading)
{
    // The bounds are tested first, so `sensors` is never indexed outside its range.
    if (sensor < 0 || sensor >= SENSOR_COUNT || !sensors[sensor].active)
        return;
    const MarkerPlacement marker = PlaceMarker(sensors[sensor].curveTable, reading);
    // Inactive sensors have no series: with only 0 and 2 active, sensor 2 is series 1.
    const int series = TrackingSeriesIndex(sensors, sensor);
    plot->SetMarker(marker.pointIndex, marker.fraction, series);
    // Point 63 with fraction 0.6 shows as 64; the reading is capped at the last table index.
    if (showValues)
        plot->SetMarkerText(series, MarkerReadout(static_cast<int>(std::lround(marker.pointIndex + marker.fraction)),
                                                  static_cast<int>(std::min<uint32_t>(reading, CURVE_POINTS - 1))));
    trackTimer.StartOnce(marker.timeoutMs);
}
