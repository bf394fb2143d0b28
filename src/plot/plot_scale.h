#pragma once
// Toolkit-free arithmetic of the line plot: the grid step of an axis and the
// mapping between data values and pixels of the plot rectangle.

#include <limits>
#include <vector>

namespace midi_pedal {

// Largest float; the plot's "no range yet" sentinels are +/- this value.
constexpr float PLOT_FLOAT_MAX = std::numeric_limits<float>::max();

// Smallest grid spacing in pixels: vertical lines (x axis), horizontal lines (y axis).
constexpr int X_GRID_MIN_SPACING = 30;
constexpr int Y_GRID_MIN_SPACING = 10;

// Pixel coordinates are kept within +/- this many pixels of the plot rectangle,
// so that far-away data never overflows an int; lines towards such points are
// clipped anyway and keep their direction within a tiny fraction of a pixel.
constexpr float PLOT_PIXEL_LIMIT = 1.0e6f;

// Grid step for one axis: a requested step (> 0) is multiplied until lines are at
// least minSpacing pixels apart; otherwise the first of 1, 2, 5 times a power of
// ten that is. Single precision, as the grid is drawn.
float TickStep(float range, float step, int pixels, int minSpacing);

// A grid line: its offset in pixels from the plot rectangle's left edge (vertical
// lines) or top edge (horizontal lines). Intermediate lines of a logarithmic axis
// (2..9 times a power of ten) are minor; all others are major.
struct GridLine {
    int offset;
    bool major;
};

// Grid lines of a linear axis running from lo to hi over `pixels`, one every
// TickStep(hi - lo, step, pixels, minSpacing), kept when they fall within
// 0..pixels. `downward` measures from the top edge with hi there (a y axis).
// Single precision throughout: in double the line at the far end lands a hair
// beyond the plot rectangle and is lost. Replaces the contents of `lines`.
void LinearGridLines(float lo, float hi, float step, int pixels, int minSpacing, bool downward,
                     std::vector<GridLine>& lines);

// Grid lines of a logarithmic axis: 1..9 times every power of ten from lo to hi,
// the line at 1 major. Requires 0 < lo < hi. Replaces the contents of `lines`.
void LogGridLines(float lo, float hi, int pixels, bool downward, std::vector<GridLine>& lines);

// The range that autoscaling fits to data spanning lo..hi: on a linear axis
// widened to whole grid steps, on a logarithmic one to the leading digit below lo
// and a round fraction of the power of ten above hi. False when there is nothing
// to fit (lo > hi: no data, or on a logarithmic axis a value <= 0 at lo).
bool FitRange(float lo, float hi, bool log, float step, int pixels, int minSpacing, float& min, float& max);

// A pixel position on the plot window.
struct PlotPixel {
    int x = 0;
    int y = 0;
};

// One axis of a plot: its range, whether it is logarithmic, and the requested grid
// step (0 picks one automatically). Until a range is set, min and max hold the
// "no range yet" sentinels.
struct PlotAxis {
    float min = PLOT_FLOAT_MAX;
    float max = -PLOT_FLOAT_MAX;
    bool log = false;
    float step = 0;

    // The range is set: finite ends with min < max.
    bool HasRange() const;

    // A range this axis can take: min < max, both finite, and min > 0 when logarithmic.
    bool Accepts(float newMin, float newMax) const;

    // The grid lines of this axis over `pixels` (see LinearGridLines and LogGridLines).
    void GridLines(int pixels, int minSpacing, bool downward, std::vector<GridLine>& lines) const;

    // Fits the range to `count` values (on a logarithmic axis the positive ones), and
    // with `extend` to the current range as well. With nothing to fit the range stays.
    void Fit(const float* values, int count, bool extend, int pixels, int minSpacing);
};

bool operator==(const PlotAxis& a, const PlotAxis& b);
inline bool operator!=(const PlotAxis& a, const PlotAxis& b) { return !(a == b); }

// The mapping between data values and the pixels of one plot rectangle.
struct PlotMapping {
    PlotAxis x;
    PlotAxis y;
    int marginX = 0;
    int marginY = 0;
    int plotWidth = 0;
    int plotHeight = 0;

    // Both ranges are set. Until then nothing can be placed.
    bool HasRanges() const;

    // Data to pixel, truncating toward zero. False when a coordinate has no pixel
    // (a value <= 0 on a logarithmic axis, or a computation that is not a number);
    // that coordinate is then left as it was. The margins are added in every case.
    bool ToPixel(float xValue, float yValue, PlotPixel& pixel) const;

    // Pixel to data, single precision. True when the pixel lies in the plot
    // rectangle, its border included. An empty plot rectangle (width or height
    // <= 0) has no inside: false, and the values are left as they were.
    bool FromPixel(PlotPixel pixel, float& xValue, float& yValue) const;
};

bool operator==(const PlotMapping& a, const PlotMapping& b);
inline bool operator!=(const PlotMapping& a, const PlotMapping& b) { return !(a == b); }

}  // namespace midi_pedal
