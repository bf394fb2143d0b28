// XYPlot's data model: construction, the point store, series, ranges and markers.
#include "plot/xyplot.h"

#include <cmath>

#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

namespace midi_pedal {

wxIMPLEMENT_ABSTRACT_CLASS(XYPlot, wxWindow);

wxBEGIN_EVENT_TABLE(XYPlot, wxWindow)
    EVT_PAINT(XYPlot::OnPaint)
    EVT_SIZE(XYPlot::OnSize)
    EVT_MOTION(XYPlot::OnMouseMove)
    EVT_LEAVE_WINDOW(XYPlot::OnMouseLeave)
wxEND_EVENT_TABLE()

namespace {

// The plot rectangle inside the margins is at least this many pixels each way.
constexpr int MIN_PLOT_PIXELS = 400;

// Marker positions snap to the 7-bit MIDI grid.
constexpr double MARKER_GRID = 127.0;

// A pen style the toolkit can draw with: a value outside its styles would not even
// be a valid wxPenStyle, and the stipple styles need a bitmap that no caller can
// pass here (the toolkit refuses such a pen when drawing). Both draw solid.
wxPenStyle ToPenStyle(int penStyle)
{
    if (penStyle < wxPENSTYLE_SOLID || penStyle > wxPENSTYLE_LAST_HATCH)
        return wxPENSTYLE_SOLID;
    const auto style = static_cast<wxPenStyle>(penStyle);
    if (style == wxPENSTYLE_STIPPLE || style == wxPENSTYLE_STIPPLE_MASK || style == wxPENSTYLE_STIPPLE_MASK_OPAQUE)
        return wxPENSTYLE_SOLID;
    return style;
}

}  // namespace

XYPlot::XYPlot(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
               const wxString& name)
    : wxWindow(parent, id, pos, size, style, name),
      plotFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT, false, wxEmptyString,
               wxFONTENCODING_DEFAULT),
      cache(std::make_unique<wxBitmap>(100, 100, wxBITMAP_SCREEN_DEPTH))
{
    seriesStart.reserve(2);
    seriesStart.push_back(0);

    // Every pixel is painted from the cache, so the toolkit need not erase first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    wxCoord w = 0;
    wxCoord h = 0;
    {
        wxMemoryDC dc(*cache);
        dc.SetFont(plotFont);
        dc.GetTextExtent("0000", &w, &h);
    }
    textExtent = wxSize(w, h);
    SetMinSize(wxSize(2 * w + MIN_PLOT_PIXELS, 3 * h + MIN_PLOT_PIXELS));
}

XYPlot::~XYPlot() = default;

void XYPlot::PlotSeries(const float* x, const float* y, int count, int flags, wxColour colour, int penWidth,
                        int penStyle)
{
    // A negative count or missing arrays plot an empty series rather than read
    // beyond what the caller owns.
    if (count < 0 || x == nullptr || y == nullptr)
        count = 0;
    const bool append = (flags & PLOT_APPEND) != 0;
    if (!append)
        pens.clear();
    pens.emplace_back(colour, penWidth, ToPenStyle(penStyle));
    mapping.x.log = (flags & PLOT_X_LOG) != 0;
    mapping.y.log = (flags & PLOT_Y_LOG) != 0;
    AddSeries(x, y, count, append);
    // Fitted to the plot rectangle of the previous render: the grid step depends on it.
    const bool extend = (flags & PLOT_EXTEND_RANGE) != 0;
    if (flags & PLOT_X_AUTOSCALE)
        mapping.x.Fit(xValues.data(), PointCount(), extend, mapping.plotWidth, X_GRID_MIN_SPACING);
    if (flags & PLOT_Y_AUTOSCALE)
        mapping.y.Fit(yValues.data(), PointCount(), extend, mapping.plotHeight, Y_GRID_MIN_SPACING);
    LayOut();
    if (flags & PLOT_REFRESH)
        Refresh(false);
}

void XYPlot::SetXRange(float min, float max) { SetRange(mapping.x, min, max); }

void XYPlot::SetYRange(float min, float max) { SetRange(mapping.y, min, max); }

// Non-finite ends are refused as well as empty ones: such a range places nothing.
// A marker already on screen was placed with the old range, so its box under the
// new one may lie elsewhere: like a re-plot, the next marker change repaints the
// whole window.
void XYPlot::SetRange(PlotAxis& axis, float min, float max)
{
    if (!axis.Accepts(min, max))
        return;
    if (axis.min != min || axis.max != max)
        screenStale = true;
    axis.min = min;
    axis.max = max;
}

void XYPlot::SetTickSteps(float xStep, float yStep)
{
    mapping.x.step = xStep;
    mapping.y.step = yStep;
}

void XYPlot::AddSeries(const float* x, const float* y, int count, bool append)
{
    seriesCount = append ? seriesCount + 1 : 1;
    if (static_cast<int>(markers.size()) < seriesCount)
        markers.resize(static_cast<size_t>(seriesCount));
    seriesStart.resize(static_cast<size_t>(seriesCount) + 1);
    const int32_t start = seriesStart[seriesCount - 1];
    seriesStart[seriesCount] = start + count;
    xValues.resize(static_cast<size_t>(start));
    yValues.resize(static_cast<size_t>(start));
    xValues.insert(xValues.end(), x, x + count);
    yValues.insert(yValues.end(), y, y + count);
}

void XYPlot::SetMarker(int pointIndex, float fraction, int series)
{
    if (series < 0 || series >= seriesCount || PointCount() <= 0)
        return;
    // The caller keeps the point (and its successor, when it interpolates) within
    // the series; a call that does not is ignored instead of reading beyond it.
    const int32_t count = seriesStart[series + 1] - seriesStart[series];
    if (pointIndex < 0 || pointIndex >= count || (fraction != 0 && pointIndex + 1 >= count))
        return;
    const int32_t p = seriesStart[series] + pointIndex;
    Marker& marker = markers[series];
    const wxRect before = marker.shown ? MarkerBox(series) : wxRect();
    marker.shown = true;
    const auto place = [&](const std::vector<float>& values) {
        double position = values[p];
        if (fraction != 0)
            position = static_cast<double>(values[p]) +
                       (static_cast<double>(values[p + 1]) - values[p]) * static_cast<double>(fraction);
        return std::floor(position * MARKER_GRID + 0.5) / MARKER_GRID;
    };
    marker.x = place(xValues);
    marker.y = place(yValues);
    RepaintMarker(before, MarkerBox(series));
}

void XYPlot::ClearMarker(int series)
{
    if (series < 0 || series >= seriesCount || !markers[series].shown)
        return;
    const wxRect before = MarkerBox(series);
    markers[series].shown = false;
    RepaintMarker(before, wxRect());
}

void XYPlot::SetTickLabels(std::vector<TickLabel> xLabels, std::vector<TickLabel> yLabels)
{
    xTickLabels = std::move(xLabels);
    yTickLabels = std::move(yLabels);
    ++tickLabelsGeneration;
    LayOut();
    Refresh(false);
}

void XYPlot::SetMarkerText(int series, const wxString& text)
{
    if (series < 0)
        return;
    if (static_cast<int>(markers.size()) <= series)
        markers.resize(static_cast<size_t>(series) + 1);
    if (markers[series].text == text)
        return;
    // A shown marker's old text goes from the screen and its new one comes.
    const bool shown = markers[series].shown && series < seriesCount;
    const wxRect before = shown ? MarkerBox(series) : wxRect();
    markers[series].text = text;
    if (shown)
        RepaintMarker(before, MarkerBox(series));
}

wxString XYPlot::GetMarkerText(int series) const
{
    return series >= 0 && series < static_cast<int>(markers.size()) ? markers[series].text : wxString();
}

bool XYPlot::IsMarkerShown(int series) const
{
    return series >= 0 && series < static_cast<int>(markers.size()) && markers[series].shown;
}

wxRealPoint XYPlot::GetMarkerPosition(int series) const
{
    if (series < 0 || series >= static_cast<int>(markers.size()))
        return wxRealPoint();
    return wxRealPoint(markers[series].x, markers[series].y);
}

bool XYPlot::ToPixel(float x, float y, wxPoint& point) const
{
    PlotPixel pixel{point.x, point.y};
    const bool ok = mapping.ToPixel(x, y, pixel);
    point = wxPoint(pixel.x, pixel.y);
    return ok;
}

bool XYPlot::FromPixel(const wxPoint& point, float& x, float& y) const
{
    return mapping.FromPixel(PlotPixel{point.x, point.y}, x, y);
}

float XYPlot::TickStep(float range, float step, int pixels, int minSpacing)
{
    return midi_pedal::TickStep(range, step, pixels, minSpacing);
}

}  // namespace midi_pedal
