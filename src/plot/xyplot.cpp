// XYPlot's data model: construction, the point store, series, ranges and markers.
#include "plot/xyplot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/listimpl.cpp>

WX_DEFINE_LIST(PenList);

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

// A pen style the toolkit knows; anything else would not even be a valid
// wxPenStyle value, so it draws solid.
wxPenStyle ToPenStyle(int penStyle)
{
    if (penStyle >= wxPENSTYLE_SOLID && penStyle <= wxPENSTYLE_LAST_HATCH)
        return static_cast<wxPenStyle>(penStyle);
    return wxPENSTYLE_SOLID;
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
    SetMinSize(wxSize(2 * w + MIN_PLOT_PIXELS, 3 * h + MIN_PLOT_PIXELS));
}

XYPlot::~XYPlot()
{
    FreePoints();
    cache.reset();
    pointBuffer.reset();
    pointBufferCapacity = 0;
    pens.Clear();  // the pens themselves stay in the toolkit's pen cache
}

void XYPlot::PlotSeries(const float* x, const float* y, int count, int flags, wxColour colour, int penWidth,
                        int penStyle)
{
    // A negative count or missing arrays plot an empty series rather than read
    // beyond what the caller owns.
    if (count < 0 || x == nullptr || y == nullptr)
        count = 0;
    const bool append = (flags & PLOT_APPEND) != 0;
    if (!append)
        pens.Clear();
    pens.Append(wxThePenList->FindOrCreatePen(colour, penWidth, ToPenStyle(penStyle)));
    xLog = (flags & PLOT_X_LOG) != 0;
    yLog = (flags & PLOT_Y_LOG) != 0;
    AddSeries(x, y, count, append);
    if (flags & PLOT_X_AUTOSCALE)
        AutoScaleX((flags & PLOT_EXTEND_RANGE) != 0);
    if (flags & PLOT_Y_AUTOSCALE)
        AutoScaleY((flags & PLOT_EXTEND_RANGE) != 0);
    Render();
    if (flags & PLOT_REFRESH)
        Refresh(false);
}

// Non-finite ends are refused as well as empty ones: such a range places nothing.
void XYPlot::SetXRange(float min, float max)
{
    if (!(max > min) || !std::isfinite(min) || !std::isfinite(max) || (xLog && min <= 0))
        return;
    xMin = min;
    xMax = max;
}

void XYPlot::SetYRange(float min, float max)
{
    if (!(max > min) || !std::isfinite(min) || !std::isfinite(max) || (yLog && min <= 0))
        return;
    yMin = min;
    yMax = max;
}

void XYPlot::SetTickSteps(float xStepValue, float yStepValue)
{
    xStep = xStepValue;
    yStep = yStepValue;
}

void XYPlot::AddSeries(const float* x, const float* y, int count, bool append)
{
    seriesCount = append ? seriesCount + 1 : 1;
    // Marker entries outlive their series and apply again to a later one at the
    // same index; they grow here and never shrink.
    while (static_cast<int>(markerShown.GetCount()) < seriesCount)
        markerShown.Add(0);
    while (static_cast<int>(markerX.GetCount()) < seriesCount)
        markerX.Add(0.0);
    while (static_cast<int>(markerY.GetCount()) < seriesCount)
        markerY.Add(0.0);
    seriesStart.resize(static_cast<size_t>(seriesCount) + 1);
    const int32_t start = seriesStart[seriesCount - 1];
    seriesStart[seriesCount] = start + count;
    EnsureCapacity(seriesStart[seriesCount]);
    if (count > 0) {
        std::memcpy(xValues.get() + start, x, sizeof(float) * static_cast<size_t>(count));
        std::memcpy(yValues.get() + start, y, sizeof(float) * static_cast<size_t>(count));
    }
}

// Grows the point store to exactly n points, keeping its contents; never shrinks.
void XYPlot::EnsureCapacity(int n)
{
    if (n <= pointCapacity)
        return;
    auto newX = std::make_unique<float[]>(static_cast<size_t>(n));
    auto newY = std::make_unique<float[]>(static_cast<size_t>(n));
    if (pointCapacity > 0) {
        std::memcpy(newX.get(), xValues.get(), sizeof(float) * static_cast<size_t>(pointCapacity));
        std::memcpy(newY.get(), yValues.get(), sizeof(float) * static_cast<size_t>(pointCapacity));
    }
    xValues = std::move(newX);
    yValues = std::move(newY);
    pointCapacity = n;
}

void XYPlot::FreePoints()
{
    xValues.reset();
    yValues.reset();
    pointCapacity = 0;
}

namespace {

// The extent of `count` values, starting from lo..hi; on a logarithmic axis only
// positive values count.
void Extent(const float* values, int count, bool log, float& lo, float& hi)
{
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        if (log && !(v > 0))
            continue;
        if (v > hi)
            hi = v;
        if (v < lo)
            lo = v;
    }
}

}  // namespace

// Uses the plot width of the previous render. With no usable value the range
// stays as it was.
void XYPlot::AutoScaleX(bool extend)
{
    float lo = extend ? xMin : PLOT_FLOAT_MAX;
    float hi = extend ? xMax : -PLOT_FLOAT_MAX;
    Extent(xValues.get(), seriesStart[seriesCount], xLog, lo, hi);
    float min = 0;
    float max = 0;
    if (FitRange(lo, hi, xLog, xStep, plotWidth, X_GRID_MIN_SPACING, min, max))
        SetXRange(min, max);
}

void XYPlot::AutoScaleY(bool extend)
{
    float lo = extend ? yMin : PLOT_FLOAT_MAX;
    float hi = extend ? yMax : -PLOT_FLOAT_MAX;
    Extent(yValues.get(), seriesStart[seriesCount], yLog, lo, hi);
    float min = 0;
    float max = 0;
    if (FitRange(lo, hi, yLog, yStep, plotHeight, Y_GRID_MIN_SPACING, min, max))
        SetYRange(min, max);
}

void XYPlot::SetMarker(int pointIndex, float fraction, int series)
{
    if (series < 0 || series >= seriesCount || seriesStart[seriesCount] <= 0)
        return;
    // The caller keeps the point (and its successor, when it interpolates) within
    // the series; a call that does not is ignored instead of reading beyond it.
    const int32_t count = seriesStart[series + 1] - seriesStart[series];
    if (pointIndex < 0 || pointIndex >= count || (fraction != 0 && pointIndex + 1 >= count))
        return;
    const int32_t p = seriesStart[series] + pointIndex;
    const wxRect before = markerShown[series] != 0 ? MarkerBox(series) : wxRect();
    markerShown[series] = 1;
    const auto place = [&](const float* values) {
        double position = values[p];
        if (fraction != 0)
            position = static_cast<double>(values[p]) +
                       (static_cast<double>(values[p + 1]) - values[p]) * static_cast<double>(fraction);
        return std::floor(position * MARKER_GRID + 0.5) / MARKER_GRID;
    };
    markerX[series] = place(xValues.get());
    markerY[series] = place(yValues.get());
    RepaintMarker(before, MarkerBox(series));
}

void XYPlot::ClearMarker(int series)
{
    if (series < 0 || series >= seriesCount || markerShown[series] == 0)
        return;
    const wxRect before = MarkerBox(series);
    markerShown[series] = 0;
    RepaintMarker(before, wxRect());
}

bool XYPlot::IsMarkerShown(int series) const
{
    return series >= 0 && series < static_cast<int>(markerShown.GetCount()) && markerShown[series] != 0;
}

wxRealPoint XYPlot::GetMarkerPosition(int series) const
{
    if (series < 0 || series >= static_cast<int>(markerX.GetCount()))
        return wxRealPoint();
    return wxRealPoint(markerX[series], markerY[series]);
}

PlotMapping XYPlot::Mapping() const
{
    PlotMapping m;
    m.xMin = xMin;
    m.xMax = xMax;
    m.yMin = yMin;
    m.yMax = yMax;
    m.xLog = xLog;
    m.yLog = yLog;
    m.marginX = marginX;
    m.marginY = marginY;
    m.plotWidth = plotWidth;
    m.plotHeight = plotHeight;
    return m;
}

bool XYPlot::ToPixel(float x, float y, wxPoint& point) const
{
    PlotPixel pixel{point.x, point.y};
    const bool ok = Mapping().ToPixel(x, y, pixel);
    point = wxPoint(pixel.x, pixel.y);
    return ok;
}

bool XYPlot::FromPixel(const wxPoint& point, float& x, float& y) const
{
    return Mapping().FromPixel(PlotPixel{point.x, point.y}, x, y);
}

float XYPlot::TickStep(float range, float step, int pixels, int minSpacing)
{
    return ::TickStep(range, step, pixels, minSpacing);
}
