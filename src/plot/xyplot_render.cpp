// XYPlot's drawing: the cached render of frame, titles, grid and curves;
// painting from that cache with the markers on top; resizing.
#include "plot/xyplot.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/region.h>

namespace {

const char X_AXIS_TITLE[] = "Sensor Input";
const char Y_AXIS_TITLE[] = "MIDI Output";

// Gap in pixels between an axis title and the plot rectangle.
constexpr int AXIS_TITLE_GAP = 2;

// Radius in pixels of a marker circle.
constexpr int MARKER_RADIUS = 6;

// Room around a marker's circle for its pen's antialiased edge, in pixels.
constexpr int MARKER_EDGE = 2;

// Narrows a stored marker coordinate for ToPixel. Values beyond the float range
// (reachable only through absurd fractions) are held at its ends rather than
// narrowed with undefined behaviour; a NaN stays a NaN and gets no pixel.
float NarrowToFloat(double value)
{
    if (std::isnan(value))
        return std::nanf("");
    const double limit = PLOT_FLOAT_MAX;
    return static_cast<float>(std::clamp(value, -limit, limit));
}

}  // namespace

bool XYPlot::BackdropLayout::operator==(const BackdropLayout& other) const
{
    return width == other.width && height == other.height && textWidth == other.textWidth &&
           textHeight == other.textHeight && title == other.title && withGrid == other.withGrid &&
           xMin == other.xMin && xMax == other.xMax && yMin == other.yMin && yMax == other.yMax &&
           xStep == other.xStep && yStep == other.yStep && xLog == other.xLog && yLog == other.yLog;
}

void XYPlot::Render()
{
    GetClientSize(&clientWidth, &clientHeight);
    // A bitmap needs at least one pixel each way; a window not yet laid out may
    // report an empty client area.
    const int bitmapWidth = std::max(clientWidth, 1);
    const int bitmapHeight = std::max(clientHeight, 1);
    if (cache && (cache->GetWidth() != bitmapWidth || cache->GetHeight() != bitmapHeight))
        cache.reset();
    if (!cache)
        cache = std::make_unique<wxBitmap>(bitmapWidth, bitmapHeight, wxBITMAP_SCREEN_DEPTH);
    screenStale = true;

    wxMemoryDC dc(*cache);  // default pen black 1 pixel solid, brush white solid
    dc.SetFont(plotFont);
    dc.GetTextExtent("0000", &textWidth, &textHeight);

    marginX = textWidth;
    marginY = textHeight * 3 / 2;
    // A client area smaller than the two margins collapses the plot rectangle to
    // its border instead of turning it inside out: no negative size reaches the
    // toolkit, the grid or the mapping, and the mouse is never inside.
    plotWidth = std::max(0, clientWidth - 2 * marginX);
    plotHeight = std::max(0, clientHeight - 2 * marginY);

    // Before both ranges are set no value has a place: frame and titles only.
    const bool withGrid = seriesCount != 0 && Mapping().HasRanges();
    BackdropLayout layout;
    layout.width = bitmapWidth;
    layout.height = bitmapHeight;
    layout.textWidth = textWidth;
    layout.textHeight = textHeight;
    layout.title = GetName();
    layout.withGrid = withGrid;
    if (withGrid) {
        layout.xMin = xMin;
        layout.xMax = xMax;
        layout.yMin = yMin;
        layout.yMax = yMax;
        layout.xStep = xStep;
        layout.yStep = yStep;
        layout.xLog = xLog;
        layout.yLog = yLog;
    }
    if (!backdrop || !(layout == backdropLayout)) {
        RenderBackdrop(withGrid);
        backdropLayout = layout;
    }
    dc.DrawBitmap(*backdrop, 0, 0, false);

    if (!withGrid)
        return;
    dc.SetClippingRegion(marginX - 1, marginY - 1, plotWidth + 2, plotHeight + 2);
    DrawCurves(dc);
    dc.DestroyClippingRegion();
}

// Frame, titles and (once there is something to place) grid of the current layout.
void XYPlot::RenderBackdrop(bool withGrid)
{
    const int bitmapWidth = cache->GetWidth();
    const int bitmapHeight = cache->GetHeight();
    if (!backdrop || backdrop->GetWidth() != bitmapWidth || backdrop->GetHeight() != bitmapHeight)
        backdrop = std::make_unique<wxBitmap>(bitmapWidth, bitmapHeight, wxBITMAP_SCREEN_DEPTH);
    wxMemoryDC dc(*backdrop);  // default pen black 1 pixel solid, brush white solid

    // The plot rectangle: white inside a black border whose right column and
    // bottom row are at marginX + plotWidth and marginY + plotHeight.
    dc.DrawRectangle(marginX, marginY, plotWidth + 1, plotHeight + 1);

    // Everything outside it white, with a black border along the client edge.
    wxRegion margins(0, 0, clientWidth, marginY);
    margins.Union(0, clientHeight - marginY + 1, clientWidth, clientHeight);
    margins.Union(0, 0, marginX, clientHeight);
    margins.Union(clientWidth - marginX + 1, 0, clientWidth, clientHeight);
    dc.SetDeviceClippingRegion(margins);
    dc.DrawRectangle(0, 0, clientWidth, clientHeight);
    dc.DestroyClippingRegion();

    dc.SetFont(plotFont);
    DrawTitles(dc);
    if (withGrid)
        DrawGrid(dc);
}

void XYPlot::DrawTitles(wxDC& dc)
{
    wxCoord w = 0;
    wxCoord h = 0;
    const wxString title = GetName();
    if (!title.empty()) {
        dc.GetTextExtent(title, &w, &h);
        dc.DrawText(title, (clientWidth - w) / 2, textHeight / 4);
    }

    dc.GetTextExtent(X_AXIS_TITLE, &w, &h);
    dc.DrawText(X_AXIS_TITLE, (clientWidth - w) / 2, clientHeight - marginY + AXIS_TITLE_GAP);

    // Rotated to read from bottom to top, ending just left of the plot rectangle.
    dc.GetTextExtent(Y_AXIS_TITLE, &w, &h);
    dc.DrawRotatedText(Y_AXIS_TITLE, marginX - h - AXIS_TITLE_GAP, (clientHeight + w) / 2, 90);
}

void XYPlot::DrawGrid(wxDC& dc)
{
    // Major lines in the stock black pen; on a logarithmic axis the lines at
    // 2..9 times a power of ten in the stock grey one.
    const wxPen* current = nullptr;
    const auto selectPen = [&](bool major) {
        const wxPen* pen = major ? wxBLACK_PEN : wxGREY_PEN;
        if (pen != current) {
            dc.SetPen(*pen);
            current = pen;
        }
    };

    if (xLog)
        LogGridLines(xMin, xMax, plotWidth, false, gridLines);
    else
        LinearGridLines(xMin, xMax, xStep, plotWidth, X_GRID_MIN_SPACING, false, gridLines);
    for (const GridLine& line : gridLines) {
        selectPen(line.major);
        dc.DrawLine(marginX + line.offset, marginY, marginX + line.offset, marginY + plotHeight);
    }

    if (yLog)
        LogGridLines(yMin, yMax, plotHeight, true, gridLines);
    else
        LinearGridLines(yMin, yMax, yStep, plotHeight, Y_GRID_MIN_SPACING, true, gridLines);
    for (const GridLine& line : gridLines) {
        selectPen(line.major);
        dc.DrawLine(marginX, marginY + line.offset, marginX + plotWidth, marginY + line.offset);
    }
}

void XYPlot::DrawCurves(wxDC& dc)
{
    const PlotMapping mapping = Mapping();
    // From the last series to the first, so that series 0 ends on top. Odd series
    // are shifted one pixel right and down: identical curves stay distinguishable.
    for (int s = seriesCount - 1; s >= 0; --s) {
        const int32_t first = seriesStart[s];
        const int32_t n = seriesStart[s + 1] - first;
        if (n > pointBufferCapacity) {
            pointBuffer = std::make_unique<wxPoint[]>(static_cast<size_t>(n));
            pointBufferCapacity = n;
        }
        const int shift = s % 2;
        int stored = 0;
        for (int32_t i = 0; i < n; ++i) {
            PlotPixel pixel;
            if (mapping.ToPixel(xValues[first + i], yValues[first + i], pixel))
                pointBuffer[stored++] = wxPoint(pixel.x + shift, pixel.y + shift);
        }
        const PenList::compatibility_iterator node = pens.Item(static_cast<size_t>(s));
        // A single point is no line; nothing is drawn for it.
        if (!node || stored < 2)
            continue;
        dc.SetPen(*node->GetData());
        dc.DrawLines(stored, pointBuffer.get());
    }
}

void XYPlot::OnPaint(wxPaintEvent&)
{
    // Double-buffered: natively where the toolkit always buffers windows (GTK 3),
    // through a memory bitmap elsewhere. Either way no half-drawn state shows.
    wxAutoBufferedPaintDC dc(this);
    const wxRegion& update = GetUpdateRegion();
    if (cache) {
        wxMemoryDC source;
        source.SelectObjectAsSource(*cache);
        for (wxRegionIterator rect(update); rect; ++rect)
            dc.Blit(rect.GetX(), rect.GetY(), rect.GetW(), rect.GetH(), &source, rect.GetX(), rect.GetY(), wxCOPY,
                    false);
    }
    if (update.Contains(wxRect(0, 0, clientWidth, clientHeight)) == wxInRegion)
        screenStale = false;

    // The markers live only here, on top of the copy: moving one costs a copy
    // from the cache and a circle, never a render.
    const PlotMapping mapping = Mapping();
    if (!mapping.HasRanges())
        return;
    for (int s = 0; s < seriesCount; ++s) {
        if (markerShown[s] == 0)
            continue;
        const PenList::compatibility_iterator node = pens.Item(static_cast<size_t>(s));
        if (!node)
            continue;
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*node->GetData());
        const PlotPixel centre = MarkerCentre(mapping, s);
        dc.DrawEllipse(centre.x - MARKER_RADIUS, centre.y - MARKER_RADIUS, 2 * MARKER_RADIUS, 2 * MARKER_RADIUS);
    }
}

// The marker's centre: its stored position narrowed to float and mapped whatever
// the mapping's result, odd series one pixel right and down like their curves.
PlotPixel XYPlot::MarkerCentre(const PlotMapping& mapping, int series) const
{
    PlotPixel centre;
    mapping.ToPixel(NarrowToFloat(markerX[series]), NarrowToFloat(markerY[series]), centre);
    centre.x += series % 2;
    centre.y += series % 2;
    return centre;
}

// Every pixel the marker of a series may touch: its circle, the pen's width and
// the antialiased edge.
wxRect XYPlot::MarkerBox(int series) const
{
    const PenList::compatibility_iterator node = pens.Item(static_cast<size_t>(series));
    const int penWidth = node ? std::max(node->GetData()->GetWidth(), 1) : 1;
    const int reach = MARKER_RADIUS + penWidth / 2 + MARKER_EDGE;
    const PlotPixel centre = MarkerCentre(Mapping(), series);
    return wxRect(centre.x - reach, centre.y - reach, 2 * reach + 1, 2 * reach + 1);
}

// Only the marker's old and new boxes change on screen, so only they are
// invalidated: the window ends exactly as after a whole-window repaint, at a
// fraction of the copying. When the cache has changed since the screen last got
// all of it, everything is repainted so that the screen catches up. The repaint
// happens before returning.
void XYPlot::RepaintMarker(const wxRect& before, const wxRect& after)
{
    if (screenStale) {
        Refresh(false);
    } else {
        if (!before.IsEmpty())
            RefreshRect(before, false);
        if (!after.IsEmpty())
            RefreshRect(after, false);
    }
    Update();
}

// A new size renders a new cache and hides the live marker until the next reading.
void XYPlot::OnSize(wxSizeEvent&)
{
    Render();
    ClearMarker(0);
    Refresh(false);
}
