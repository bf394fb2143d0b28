// The curve on the window's plot, the live marker and View > Show values.
#include "ui/editing/curve_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/pen.h>
#include <wx/sizer.h>

#include "core/curve/curve.h"
#include "core/curve/sensor_colours.h"
#include "core/curve/tracking.h"
#include "plot/xyplot.h"
#include "ui/editing/edit_state.h"
#include "ui/editing/plot_description.h"
#include "ui/frame/ids.h"
#include "ui/sensor_page/control_help.h"
#include "ui/sensor_page/sensor_page.h"
#include "ui/settings/settings.h"

namespace midi_pedal {

namespace {

constexpr int CURVE_PEN_WIDTH = 2;

// The values labelled on both axes of the plot, on the unit's 0..127 scale.
constexpr int TICK_LABEL_STEPS[] = {0, 32, 64, 96, 127};

}  // namespace

// The member showValues must stay declared before numberFieldsShown, which is initialized from it.
// Both start at the saved setting, so a first ApplyShowValues with that setting leaves the
// window's size alone.
CurveView::CurveView(wxFrame& frame, wxWindow* panel, wxWindow* notebook, XYPlot* plot, EditState& edits,
                     SensorPage& page, Settings& settings)
    : frame(frame), panel(panel), notebook(notebook), plot(plot), edits(edits), page(page), settings(settings),
      plotDescription(std::make_unique<PlotDescription>(plot)), showValues(settings.ShowValues()),
      numberFieldsShown(showValues)
{
    // Shown before the window is fitted, so that it is fitted with them.
    page.ShowNumberFields(numberFieldsShown);
    // The constructor's parameter hides the member of the same name and is not captured, hence
    // this->plot.
    trackTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { this->plot->ClearMarker(0); });
    frame.Bind(wxEVT_MENU, &CurveView::OnToggleShowValues, this, ID_SHOW_VALUES);
    frame.Bind(wxEVT_UPDATE_UI, &CurveView::OnUpdateShowValues, this, ID_SHOW_VALUES);
}

CurveView::~CurveView()
{
    // The frame would otherwise keep handlers that point to a destroyed view. Unbind needs the
    // same event, method, object and identifier as Bind to find them.
    frame.Unbind(wxEVT_MENU, &CurveView::OnToggleShowValues, this, ID_SHOW_VALUES);
    frame.Unbind(wxEVT_UPDATE_UI, &CurveView::OnUpdateShowValues, this, ID_SHOW_VALUES);
}

void CurveView::UpdateCurves()
{
    // The sliders are the source of the parameters.
    edits.TakeParameters(page.SliderPositions());
    const SensorArray& values = edits.Values();
    // A flag rather than a test for sensor 0: when sensor 0 is inactive, the first active one
    // after it must still replace the old curves.
    bool firstPlotted = true;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const SensorSettings& sensor = values[s];
        if (!sensor.active)
            continue;
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeCurve(x, y, &sensor.parameters);
        // The first plotted sensor replaces every curve; later ones add theirs.
        const int flags = firstPlotted ? PLOT_REFRESH : PLOT_REFRESH | PLOT_APPEND;
        firstPlotted = false;
        const RgbColour& c = SENSOR_COLOURS[s];
        plot->PlotSeries(x, y, CURVE_POINTS, flags, wxColour(c.red, c.green, c.blue, wxALPHA_OPAQUE),
                         CURVE_PEN_WIDTH, wxPENSTYLE_SOLID);
    }
    page.RefreshHelp(edits.StoredInUnit());
    plotDescription->CurvesChanged(values);
}

void CurveView::TrackReading(int sensor, uint32_t reading)
{
    const SensorArray& values = edits.Values();
    if (sensor < 0 || sensor >= SENSOR_COUNT || !values[sensor].active)
        return;
    // The marker's input is pointIndex + fraction: point 40 with fraction 0.6 is 40.6, which the
    // readout rounds to 41 while SetMarker gets both parts unrounded.
    const MarkerPlacement marker = PlaceMarker(values[sensor].curveTable, reading);
    const int series = TrackingSeriesIndex(values, sensor);
    plot->SetMarker(marker.pointIndex, marker.fraction, series);
    plotDescription->PedalAt(marker, reading);
    if (showValues) {
        // Limited while still unsigned: a huge reading cast to int first could turn negative and
        // slip under the limit.
        const int output = static_cast<int>(std::min<uint32_t>(reading, CURVE_POINTS - 1));
        // On a flat end any input there sends this output: the readout names the end, not
        // the one input the marker is drawn at.
        plot->SetMarkerText(series, marker.edge == MarkerEdge::none
                                        ? MarkerReadout(static_cast<int>(std::lround(marker.pointIndex + marker.fraction)),
                                                        output)
                                        : MarkerEdgeReadout(marker.edge == MarkerEdge::start, output));
    }
    // Each reading starts the one-shot timer anew, so the marker stays as long as the next reading
    // comes within the timeout.
    trackTimer.StartOnce(marker.timeoutMs);
}

void CurveView::ApplyShowValues()
{
    // Stays empty when the values are hidden, so that SetTickLabels takes the old labels away.
    // Positions are fractions of the axis: step 0 lies at 0, step CURVE_POINTS - 1 at 1.
    std::vector<XYPlot::TickLabel> labels;
    if (showValues)
        for (const int step : TICK_LABEL_STEPS)
            labels.push_back({static_cast<float>(step) / (CURVE_POINTS - 1), wxString::Format("%d", step)});
    plot->SetTickLabels(labels, labels);
    ShowNumberFields(showValues);
    // TrackReading writes no text while the values are hidden, so the last readout has to be
    // cleared here. Which series carried it depends on the active sensors, hence the loop over
    // every index. Showing needs no counterpart, as the next reading writes the text.
    if (!showValues)
        for (int s = 0; s < SENSOR_COUNT; ++s)
            plot->SetMarkerText(s, wxEmptyString);
}

void CurveView::ShowNumberFields(bool shown)
{
    // A repeated call must not get further: with the fields already shown, it would overwrite
    // plotMinWithoutFields with a minimum that may already be reduced.
    if (shown == numberFieldsShown)
        return;
    numberFieldsShown = shown;
    // Measured before the page changes. The notebook caches its best size, so without the
    // invalidation below the second measurement could return the old width and a difference of 0.
    const int widthBefore = notebook->GetBestSize().GetWidth();
    page.ShowNumberFields(shown);
    notebook->InvalidateBestSize();
    // Negative when the fields go, so the same additions narrow the column and the frame: 400 to
    // 520 gives 120, and back gives -120.
    const int wider = notebook->GetBestSize().GetWidth() - widthBefore;
    wxWindow* column = notebook->GetParent();
    column->SetMinSize(column->GetMinSize() + wxSize(wider, 0));

    // A frame that lies on no display gives wxNOT_FOUND; the first display then stands in.
    const int display = wxDisplay::GetFromWindow(&frame);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    wxSize size = frame.GetSize();
    wxSize plotMin = plot->GetMinSize();
    if (shown) {
        plotMinWithoutFields = plotMin;
        size.x += wider;
        // A frame of 1000 that needs 120 more on a screen 1060 wide is 60 over: it stops at 1060
        // and the plot's minimum drops by 60, though never below 1.
        if (size.x > area.width) {
            plotMin.x = std::max(plotMin.x - (size.x - area.width), 1);
            size.x = area.width;
        }
    } else {
        plotMin = plotMinWithoutFields;
        size.x += wider;
    }
    // From the inside out, as each minimum is computed from the one before: plot, panel, frame.
    // The frame's sizer yields a client size, so borders and title bar are added. The new minimum
    // is set before the size, or the old one could keep the frame from shrinking.
    plot->SetMinSize(plotMin);
    panel->SetMinSize(panel->GetSizer()->CalcMin());
    const wxSize minimum = frame.ClientToWindowSize(frame.GetSizer()->CalcMin());
    frame.SetMinSize(minimum);
    frame.SetSize(std::max(size.x, minimum.x), std::max(size.y, minimum.y));
    frame.Layout();
}

void CurveView::OnToggleShowValues(wxCommandEvent&)
{
    showValues = !showValues;
    settings.SetShowValues(showValues);
    ApplyShowValues();
}

void CurveView::OnUpdateShowValues(wxUpdateUIEvent& event) { event.Check(showValues); }

}  // namespace midi_pedal
