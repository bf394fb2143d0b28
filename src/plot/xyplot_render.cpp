// XYPlot's drawing: the cached render of frame, titles, grid and curves;
// painting from that cache with the markers on top; resizing.
#include "plot/xyplot.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include "plot/ink_contrast.h"

namespace midi_pedal {

namespace {

// Marked for the catalogs (the same marker as wxTRANSLATE) and translated where drawn.
constexpr const char* X_AXIS_TITLE = wxTRANSLATE("Sensor Input");
constexpr const char* Y_AXIS_TITLE = wxTRANSLATE("MIDI Output");

// Gap in pixels between an axis title and the plot rectangle.
constexpr int AXIS_TITLE_GAP = 2;

// Radius in pixels of a marker circle.
constexpr int MARKER_RADIUS = 6;

// Room around a marker's circle for its pen's antialiased edge, in pixels.
constexpr int MARKER_EDGE = 2;

// Gap in pixels between a marker's circle and its text, and around the text on its ground.
constexpr int MARKER_TEXT_GAP = 4;
constexpr int MARKER_TEXT_PAD = 2;

// Gap in pixels between a tick label and the edge of the plot rectangle it runs along.
constexpr int TICK_LABEL_GAP = 3;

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

InkRgb ToInk(const wxColour& c) { return InkRgb{c.Red(), c.Green(), c.Blue()}; }
wxColour FromInk(const InkRgb& c) { return wxColour(c.red, c.green, c.blue); }

// The colours of the backdrop. On a light theme the stock black and white of a printed
// plot; on a dark one the theme's own, so the plot is no glaring white block in the window.
// The text (titles, tick labels) is in the theme's text colour where that is readable on the
// ground, and in black or white where it is not: a theme's colours do not always contrast.
struct BackdropColours {
    bool dark = false;
    wxColour ground = *wxWHITE, ink = *wxBLACK, text = *wxBLACK, minorGrid;
};

BackdropColours ThemeBackdropColours()
{
    BackdropColours colours;
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const double luminance = 0.299 * window.Red() + 0.587 * window.Green() + 0.114 * window.Blue();
    colours.dark = luminance < 128.0;
    if (colours.dark) {
        colours.ground = window;
        colours.ink = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        colours.minorGrid = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    }
    colours.text = FromInk(ReadableInk(ToInk(colours.ink), ToInk(colours.ground)));
    return colours;
}

}  // namespace

bool XYPlot::BackdropLayout::operator==(const BackdropLayout& other) const
{
    return std::tie(bitmap, title, withGrid, mapping, tickLabels) ==
           std::tie(other.bitmap, other.title, other.withGrid, other.mapping, other.tickLabels);
}

void XYPlot::LayOut()
{
    client = GetClientSize();
    mapping.marginX = textExtent.x;
    mapping.marginY = textExtent.y * 3 / 2;
    // A client area smaller than the two margins collapses the plot rectangle to
    // its border instead of turning it inside out: no negative size reaches the
    // toolkit, the grid or the mapping, and the mouse is never inside.
    mapping.plotWidth = std::max(0, client.x - 2 * mapping.marginX);
    mapping.plotHeight = std::max(0, client.y - 2 * mapping.marginY);
    cacheStale = true;
    screenStale = true;
}

void XYPlot::Render()
{
    if (!cacheStale)
        return;
    cacheStale = false;
    // A bitmap needs at least one pixel each way; a window not yet laid out may
    // report an empty client area.
    const wxSize bitmap(std::max(client.x, 1), std::max(client.y, 1));
    if (cache && cache->GetSize() != bitmap)
        cache.reset();
    if (!cache)
        cache = std::make_unique<wxBitmap>(bitmap.x, bitmap.y, wxBITMAP_SCREEN_DEPTH);

    wxMemoryDC dc(*cache);  // default pen black 1 pixel solid, brush white solid

    // Before both ranges are set no value has a place: frame and titles only.
    const bool withGrid = seriesCount != 0 && mapping.HasRanges();
    BackdropLayout layout;
    layout.bitmap = bitmap;
    layout.title = GetName();
    layout.withGrid = withGrid;
    layout.tickLabels = tickLabelsGeneration;
    // Without a grid the axes leave no trace on the backdrop.
    layout.mapping = mapping;
    if (!withGrid)
        layout.mapping.x = layout.mapping.y = PlotAxis();
    if (!backdrop || !(layout == backdropLayout)) {
        RenderBackdrop(withGrid);
        backdropLayout = layout;
    }
    dc.DrawBitmap(*backdrop, 0, 0, false);

    if (!withGrid)
        return;
    dc.SetClippingRegion(mapping.marginX - 1, mapping.marginY - 1, mapping.plotWidth + 2, mapping.plotHeight + 2);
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
    const BackdropColours colours = ThemeBackdropColours();
    if (colours.dark) {
        dc.SetPen(wxPen(colours.ink));
        dc.SetBrush(wxBrush(colours.ground));
    }
    dc.SetTextForeground(colours.text);

    // The plot rectangle: white inside a black border whose right column and
    // bottom row are at mapping.marginX + mapping.plotWidth and mapping.marginY + mapping.plotHeight.
    dc.DrawRectangle(mapping.marginX, mapping.marginY, mapping.plotWidth + 1, mapping.plotHeight + 1);

    // Everything outside it white, with a black border along the client edge.
    wxRegion margins(0, 0, client.x, mapping.marginY);
    margins.Union(0, client.y - mapping.marginY + 1, client.x, client.y);
    margins.Union(0, 0, mapping.marginX, client.y);
    margins.Union(client.x - mapping.marginX + 1, 0, client.x, client.y);
    dc.SetDeviceClippingRegion(margins);
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.DestroyClippingRegion();

    dc.SetFont(plotFont);
    DrawTitles(dc);
    if (withGrid) {
        DrawGrid(dc);
        DrawTickLabels(dc);
    }
}

// Along the bottom edge inside the rectangle for x, along the left edge above that row for y,
// each label centred on its value and kept inside.
void XYPlot::DrawTickLabels(wxDC& dc)
{
    if (xTickLabels.empty() && yTickLabels.empty())
        return;
    dc.SetTextForeground(ThemeBackdropColours().text);
    const int left = mapping.marginX + TICK_LABEL_GAP;
    const int right = mapping.marginX + mapping.plotWidth - TICK_LABEL_GAP;
    const int top = mapping.marginY + TICK_LABEL_GAP;
    const int bottom = mapping.marginY + mapping.plotHeight - TICK_LABEL_GAP;
    wxCoord w = 0;
    wxCoord h = 0;
    for (const TickLabel& label : xTickLabels) {
        PlotPixel pixel;
        if (!mapping.ToPixel(label.value, mapping.y.min, pixel))
            continue;
        dc.GetTextExtent(label.text, &w, &h);
        dc.DrawText(label.text, std::clamp(pixel.x - w / 2, left, std::max(left, right - w)), bottom - h);
    }
    const int yBottom = bottom - textExtent.y;  // above the row of x labels
    for (const TickLabel& label : yTickLabels) {
        PlotPixel pixel;
        if (!mapping.ToPixel(mapping.x.min, label.value, pixel))
            continue;
        dc.GetTextExtent(label.text, &w, &h);
        dc.DrawText(label.text, left, std::clamp(pixel.y - h / 2, top, std::max(top, yBottom - h)));
    }
}

void XYPlot::DrawTitles(wxDC& dc)
{
    wxCoord w = 0;
    wxCoord h = 0;
    const wxString title = GetName();
    if (!title.empty()) {
        dc.GetTextExtent(title, &w, &h);
        dc.DrawText(title, (client.x - w) / 2, textExtent.y / 4);
    }

    const wxString xTitle = wxGetTranslation(X_AXIS_TITLE);
    dc.GetTextExtent(xTitle, &w, &h);
    dc.DrawText(xTitle, (client.x - w) / 2, client.y - mapping.marginY + AXIS_TITLE_GAP);

    // Rotated to read from bottom to top, ending just left of the plot rectangle.
    const wxString yTitle = wxGetTranslation(Y_AXIS_TITLE);
    dc.GetTextExtent(yTitle, &w, &h);
    dc.DrawRotatedText(yTitle, mapping.marginX - h - AXIS_TITLE_GAP, (client.y + w) / 2, 90);
}

void XYPlot::DrawGrid(wxDC& dc)
{
    // Major lines in the stock black pen; on a logarithmic axis the lines at
    // 2..9 times a power of ten in the stock grey one.
    const BackdropColours colours = ThemeBackdropColours();
    const wxPen darkMajor(colours.ink), darkMinor(colours.minorGrid);
    const wxPen* current = nullptr;
    const auto selectPen = [&](bool major) {
        const wxPen* pen = colours.dark ? (major ? &darkMajor : &darkMinor) : (major ? wxBLACK_PEN : wxGREY_PEN);
        if (pen != current) {
            dc.SetPen(*pen);
            current = pen;
        }
    };

    mapping.x.GridLines(mapping.plotWidth, X_GRID_MIN_SPACING, false, gridLines);
    for (const GridLine& line : gridLines) {
        selectPen(line.major);
        dc.DrawLine(mapping.marginX + line.offset, mapping.marginY, mapping.marginX + line.offset,
                    mapping.marginY + mapping.plotHeight);
    }

    mapping.y.GridLines(mapping.plotHeight, Y_GRID_MIN_SPACING, true, gridLines);
    for (const GridLine& line : gridLines) {
        selectPen(line.major);
        dc.DrawLine(mapping.marginX, mapping.marginY + line.offset, mapping.marginX + mapping.plotWidth,
                    mapping.marginY + line.offset);
    }
}

void XYPlot::DrawCurves(wxDC& dc)
{
    // From the last series to the first, so that series 0 ends on top. Odd series
    // are shifted one pixel right and down: identical curves stay distinguishable.
    for (int s = seriesCount - 1; s >= 0; --s) {
        const int32_t first = seriesStart[s];
        const int32_t n = seriesStart[s + 1] - first;
        const int shift = s % 2;
        pointBuffer.clear();
        for (int32_t i = first; i < first + n; ++i) {
            PlotPixel pixel;
            if (mapping.ToPixel(xValues[i], yValues[i], pixel))
                pointBuffer.emplace_back(pixel.x + shift, pixel.y + shift);
        }
        // A single point is no line; nothing is drawn for it.
        if (s >= static_cast<int>(pens.size()) || pointBuffer.size() < 2)
            continue;
        dc.SetPen(pens[s]);
        dc.DrawLines(static_cast<int>(pointBuffer.size()), pointBuffer.data());
    }
}

void XYPlot::OnPaint(wxPaintEvent&)
{
    // Double-buffered: natively where the toolkit always buffers windows (GTK 3),
    // through a memory bitmap elsewhere. Either way no half-drawn state shows.
    Render();
    wxAutoBufferedPaintDC dc(this);
    const wxRegion& update = GetUpdateRegion();
    if (cache) {
        wxMemoryDC source;
        source.SelectObjectAsSource(*cache);
        for (wxRegionIterator rect(update); rect; ++rect)
            dc.Blit(rect.GetX(), rect.GetY(), rect.GetW(), rect.GetH(), &source, rect.GetX(), rect.GetY(), wxCOPY,
                    false);
    }
    if (update.Contains(wxRect(0, 0, client.x, client.y)) == wxInRegion)
        screenStale = false;

    // The markers live only here, on top of the copy: moving one costs a copy
    // from the cache and a circle, never a render.
    if (!mapping.HasRanges())
        return;
    for (int s = 0; s < seriesCount && s < static_cast<int>(pens.size()); ++s) {
        if (!markers[s].shown)
            continue;
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(pens[s]);
        const PlotPixel centre = MarkerCentre(s);
        dc.DrawEllipse(centre.x - MARKER_RADIUS, centre.y - MARKER_RADIUS, 2 * MARKER_RADIUS, 2 * MARKER_RADIUS);
        const wxRect textBox = MarkerTextBox(s);
        if (!textBox.IsEmpty()) {
            // Black on the white of the circle's brush: readable on every theme's ground.
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(textBox);
            dc.SetFont(plotFont);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(markers[s].text, textBox.x + MARKER_TEXT_PAD, textBox.y + MARKER_TEXT_PAD);
        }
    }
}

// The marker's text on its white ground: right of and below the circle, or left of or above
// it where the plot rectangle ends.
wxRect XYPlot::MarkerTextBox(int series) const
{
    if (markers[series].text.empty())
        return wxRect();
    int w = 0;
    int h = 0;
    GetTextExtent(markers[series].text, &w, &h, nullptr, nullptr, &plotFont);
    w += 2 * MARKER_TEXT_PAD;
    h += 2 * MARKER_TEXT_PAD;
    const PlotPixel centre = MarkerCentre(series);
    const int reach = MARKER_RADIUS + MARKER_TEXT_GAP;
    int x = centre.x + reach;
    if (x + w > mapping.marginX + mapping.plotWidth)
        x = centre.x - reach - w;
    int y = centre.y + reach;
    if (y + h > mapping.marginY + mapping.plotHeight)
        y = centre.y - reach - h;
    return wxRect(x, y, w, h);
}

// The marker's centre: its stored position narrowed to float and mapped whatever
// the mapping's result, odd series one pixel right and down like their curves.
PlotPixel XYPlot::MarkerCentre(int series) const
{
    PlotPixel centre;
    mapping.ToPixel(NarrowToFloat(markers[series].x), NarrowToFloat(markers[series].y), centre);
    centre.x += series % 2;
    centre.y += series % 2;
    return centre;
}

// Every pixel the marker of a series may touch: its circle, the pen's width and
// the antialiased edge.
wxRect XYPlot::MarkerBox(int series) const
{
    const int penWidth = series < static_cast<int>(pens.size()) ? std::max(pens[series].GetWidth(), 1) : 1;
    const int reach = MARKER_RADIUS + penWidth / 2 + MARKER_EDGE;
    const PlotPixel centre = MarkerCentre(series);
    const wxRect circle(centre.x - reach, centre.y - reach, 2 * reach + 1, 2 * reach + 1);
    const wxRect text = MarkerTextBox(series);
    return text.IsEmpty() ? circle : circle.Union(text);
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

// A new size lays out a new cache and hides the live marker until the next reading.
void XYPlot::OnSize(wxSizeEvent&)
{
    LayOut();
    ClearMarker(0);
    Refresh(false);
}

}  // namespace midi_pedal
