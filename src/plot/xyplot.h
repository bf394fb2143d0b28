#pragma once
// A line-plot window: series of (x, y) points, fixed or fitted ranges, a grid,
// one marker per series and mouse tracking; drawn from a cached bitmap.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/window.h>

#include "plot/plot_scale.h"
#include "plot/xyplot_track_event.h"

namespace midi_pedal {

// Flags of XYPlot::PlotSeries.
enum : int {
    PLOT_REFRESH = 0x1,
    PLOT_EXTEND_RANGE = 0x2,
    PLOT_APPEND = 0x4,
    PLOT_X_LOG = 0x100,
    PLOT_X_AUTOSCALE = 0x200,
    PLOT_Y_LOG = 0x10000,
    PLOT_Y_AUTOSCALE = 0x20000,
};

class XYPlot final : public wxWindow {
public:
    // The name is drawn as the plot's title.
    XYPlot(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "XYPlot");
    ~XYPlot() override;

    XYPlot(const XYPlot&) = delete;
    XYPlot& operator=(const XYPlot&) = delete;

    // Adds (PLOT_APPEND) or replaces all series with `count` points, lays the plot out
    // anew (its drawing follows when it is next painted or read), and with PLOT_REFRESH
    // invalidates the window for a later repaint. The pen style is a wxPenStyle; the
    // stipple styles and unknown values draw solid.
    void PlotSeries(const float* x, const float* y, int count, int flags, wxColour colour, int penWidth,
                    int penStyle);
    // Ranges are ignored unless min < max (both finite, and min > 0 on a
    // logarithmic axis). Neither lays the plot out anew: the next PlotSeries or resize
    // does (a drawing still to come draws with them); the next marker change repaints the
    // whole window.
    void SetXRange(float min, float max);
    void SetYRange(float min, float max);
    // Requested grid steps; 0 picks them automatically.
    void SetTickSteps(float xStep, float yStep);
    // Shows a series' marker at point `pointIndex` of the series plus `fraction`
    // of the way to the next point, snapped to the 1/127 grid; repaints at once.
    // Ignored for a series or point outside the plot's data.
    void SetMarker(int pointIndex, float fraction, int series);
    // Hides a series' marker; repaints at once only when it was shown.
    void ClearMarker(int series);

    // A label drawn at a value of an axis.
    struct TickLabel {
        float value;
        wxString text;
    };
    // Labels inside the plot rectangle, along its bottom edge (x) and its left edge (y), under
    // the curves. None by default, and none draws exactly as before. Drawn anew and repainted.
    void SetTickLabels(std::vector<TickLabel> xLabels, std::vector<TickLabel> yLabels);
    // A short text beside a series' marker while the marker is shown; "" (the default) for
    // none. A shown marker's text is repainted at once.
    void SetMarkerText(int series, const wxString& text);
    wxString GetMarkerText(int series) const;

    // Data to pixel and back, with the plot's current layout. ToPixel is false
    // for a coordinate without a pixel (a value <= 0 on a logarithmic axis); that
    // coordinate of `point` keeps its value, plus the margin. FromPixel is true
    // when the point lies in the plot rectangle, its border included.
    bool ToPixel(float x, float y, wxPoint& point) const;
    bool FromPixel(const wxPoint& point, float& x, float& y) const;
    static float TickStep(float range, float step, int pixels, int minSpacing);

    // Read access for tests and diagnostics; the cache is brought up to date first.
    const wxBitmap& GetCache()
    {
        Render();
        return *cache;
    }
    wxRect GetPlotRect() const
    {
        return wxRect(mapping.marginX, mapping.marginY, mapping.plotWidth, mapping.plotHeight);
    }
    int GetSeriesCount() const { return seriesCount; }
    int GetPenCount() const { return static_cast<int>(pens.size()); }
    int GetMarkerSlots() const { return static_cast<int>(markers.size()); }
    bool IsMarkerShown(int series) const;
    wxRealPoint GetMarkerPosition(int series) const;

private:
    // A series' marker: its position on the 1/127 grid and whether it is shown. Slots
    // outlive their series and apply again to a later one at the same index.
    struct Marker {
        double x = 0;
        double y = 0;
        bool shown = false;
        wxString text;  // drawn beside it; empty for none
    };

    // What the frame, titles and grid depend on. A new curve on the same layout is drawn
    // on a copy of the backdrop instead of drawing them all again.
    struct BackdropLayout {
        wxSize bitmap;
        wxString title;
        bool withGrid = false;
        PlotMapping mapping;  // axes only with a grid; the margins stand for the text extent
        int tickLabels = 0;   // the generation of the tick labels drawn

        bool operator==(const BackdropLayout& other) const;
    };

    void SetRange(PlotAxis& axis, float min, float max);
    void AddSeries(const float* x, const float* y, int count, bool append);
    // The points of all series together.
    int32_t PointCount() const { return seriesStart[seriesCount]; }

    // Marker drawing (xyplot_render.cpp): where a series' marker is drawn, the
    // pixels it may touch, and the synchronous repaint after a marker change.
    PlotPixel MarkerCentre(int series) const;
    wxRect MarkerBox(int series) const;
    wxRect MarkerTextBox(int series) const;  // empty without a text
    void RepaintMarker(const wxRect& before, const wxRect& after);

    // Drawing (xyplot_render.cpp). The layout (margins, plot rectangle, mapping) follows
    // every change at once; the drawing into the cache waits until a paint or a reader
    // needs it, so that a run of changes, and those made before the window first shows,
    // cost one drawing.
    void LayOut();
    void Render();  // draws the cache when it is stale
    void RenderBackdrop(bool withGrid);
    void DrawTitles(wxDC& dc);
    void DrawGrid(wxDC& dc);
    void DrawTickLabels(wxDC& dc);
    void DrawCurves(wxDC& dc);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    // Tracking.
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);

    // Ranges, scales, grid steps, margins and the plot rectangle of the last layout.
    PlotMapping mapping;
    std::vector<Marker> markers;
    // Every series' points, one after the other; series s runs from seriesStart[s]
    // to seriesStart[s + 1]. The store keeps its capacity when series are replaced.
    std::vector<float> xValues;
    std::vector<float> yValues;
    std::vector<int32_t> seriesStart;
    int32_t seriesCount = 0;
    std::vector<wxPoint> pointBuffer;  // scratch of DrawCurves, reused between renders
    std::vector<wxPen> pens;           // one per series, in series order
    wxFont plotFont;
    std::unique_ptr<wxBitmap> cache;

    std::unique_ptr<wxBitmap> backdrop;  // frame, titles and grid, no curves
    BackdropLayout backdropLayout;
    wxSize textExtent;  // of "0000" in the plot's font, measured once: the margins follow from it
    wxSize client;

    std::vector<TickLabel> xTickLabels;
    std::vector<TickLabel> yTickLabels;
    int tickLabelsGeneration = 0;  // bumped by every SetTickLabels

    std::vector<GridLine> gridLines;  // scratch of DrawGrid, reused between renders
    // The cache no longer shows the plot's data and layout: Render draws it anew.
    bool cacheStale = true;
    // The cache was laid out anew, or a range changed, after the screen last got all of it:
    // a marker change must then repaint the whole window, not just the marker's box.
    bool screenStale = true;

    wxDECLARE_ABSTRACT_CLASS(XYPlot);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace midi_pedal
