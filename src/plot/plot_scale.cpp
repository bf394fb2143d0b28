#include "plot/plot_scale.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace midi_pedal {

namespace {

// Bound on the automatic step search: from the smallest float to infinity is
// about 260 steps of the 1, 2, 5 sequence, so this is never reached in practice.
constexpr int AUTO_STEP_LIMIT = 1000;

// Beyond this many multiples of the requested step a float cannot count single
// multiples any more; the step is then scaled in one go.
constexpr double STEP_MULTIPLE_LIMIT = 16777216.0;  // 2^24

// Bounds on the grid index and line count of a linear axis (see LinearGridLines).
constexpr float GRID_INDEX_LIMIT = 1.0e9f;
constexpr float GRID_LINE_LIMIT = 100000.0f;

// A coordinate in pixels of the plot rectangle, or false when it is not a number.
// Far values are held within PLOT_PIXEL_LIMIT so the truncation to int is defined.
bool TruncatePixel(float position, int& out)
{
    if (std::isnan(position))
        return false;
    position = std::clamp(position, -PLOT_PIXEL_LIMIT, PLOT_PIXEL_LIMIT);
    out = static_cast<int>(position);
    return true;
}

// Fraction of the way along an axis, 0 at the low end and 1 at the high end
// (y runs the other way on screen: the caller passes hi and lo swapped).
// Not a number when the value has no place on the axis.
float AxisFraction(float value, float from, float to, bool log)
{
    if (log) {
        if (!(value > 0))
            return std::nanf("");
        const float span = std::log10(to / from);
        return span != 0 ? std::log10(value / from) / span : std::nanf("");
    }
    const float span = to - from;
    return span != 0 ? (value - from) / span : std::nanf("");
}

}  // namespace

float TickStep(float range, float step, int pixels, int minSpacing)
{
    if (pixels <= 0)
        pixels = 100;
    // An empty, inverted or unbounded range has no meaningful grid; a unit range
    // keeps the arithmetic below finite and its loops short.
    if (!(range > 0) || !std::isfinite(range))
        range = 1;
    const float width = static_cast<float>(pixels);
    const float spacing = static_cast<float>(minSpacing);
    const auto farEnough = [&](float value) { return width * value / range >= spacing; };

    if (step > 0 && std::isfinite(step)) {
        // Smallest multiple l >= 1 of the requested step whose lines are far
        // enough apart, tested in float exactly as the grid is drawn. (l = 0 is
        // left out: a zero step would put infinitely many lines on the axis.)
        // The float test is monotonic in l and within a few parts in 10^7 of the
        // double estimate, so counting up from just below the estimate finds it.
        const double estimate = static_cast<double>(spacing) * range / (static_cast<double>(width) * step);
        if (estimate >= STEP_MULTIPLE_LIMIT)
            return static_cast<float>(std::ceil(estimate)) * step;
        long l = std::max(1L, static_cast<long>(estimate * (1 - 1e-5)) - 2);
        while (!(width * step * static_cast<float>(l) / range >= spacing) && l < STEP_MULTIPLE_LIMIT)
            ++l;
        return static_cast<float>(l) * step;
    }

    float value = static_cast<float>(std::pow(10.0, std::floor(std::log10(static_cast<double>(range))) - 2));
    if (!(value > 0))  // below the smallest float: start there instead of at 0
        value = std::numeric_limits<float>::denorm_min();
    static constexpr float FACTORS[] = {2.0f, 2.5f, 2.0f};
    for (int n = 0; n < AUTO_STEP_LIMIT && !farEnough(value); ++n)
        value *= FACTORS[n % 3];
    return value;
}

bool PlotAxis::HasRange() const { return std::isfinite(min) && std::isfinite(max) && min < max; }

bool PlotAxis::Accepts(float newMin, float newMax) const
{
    return newMax > newMin && std::isfinite(newMin) && std::isfinite(newMax) && !(log && newMin <= 0);
}

void PlotAxis::GridLines(int pixels, int minSpacing, bool downward, std::vector<GridLine>& lines) const
{
    if (log)
        LogGridLines(min, max, pixels, downward, lines);
    else
        LinearGridLines(min, max, step, pixels, minSpacing, downward, lines);
}

void PlotAxis::Fit(const float* values, int count, bool extend, int pixels, int minSpacing)
{
    float lo = extend ? min : PLOT_FLOAT_MAX;
    float hi = extend ? max : -PLOT_FLOAT_MAX;
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        if (log && !(v > 0))
            continue;
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    float fittedMin = 0;
    float fittedMax = 0;
    if (FitRange(lo, hi, log, step, pixels, minSpacing, fittedMin, fittedMax) && Accepts(fittedMin, fittedMax)) {
        min = fittedMin;
        max = fittedMax;
    }
}

bool operator==(const PlotAxis& a, const PlotAxis& b)
{
    return std::tie(a.min, a.max, a.log, a.step) == std::tie(b.min, b.max, b.log, b.step);
}

bool operator==(const PlotMapping& a, const PlotMapping& b)
{
    return std::tie(a.x, a.y, a.marginX, a.marginY, a.plotWidth, a.plotHeight) ==
           std::tie(b.x, b.y, b.marginX, b.marginY, b.plotWidth, b.plotHeight);
}

bool PlotMapping::HasRanges() const { return x.HasRange() && y.HasRange(); }

bool PlotMapping::ToPixel(float xValue, float yValue, PlotPixel& pixel) const
{
    const bool xOk =
        TruncatePixel(AxisFraction(xValue, x.min, x.max, x.log) * static_cast<float>(plotWidth), pixel.x);
    const bool yOk =
        TruncatePixel(AxisFraction(yValue, y.max, y.min, y.log) * static_cast<float>(plotHeight), pixel.y);
    pixel.x += marginX;
    pixel.y += marginY;
    return xOk && yOk;
}

bool PlotMapping::FromPixel(PlotPixel pixel, float& xValue, float& yValue) const
{
    if (plotWidth <= 0 || plotHeight <= 0)
        return false;
    // Wide arithmetic: a pixel far outside must not overflow the subtraction.
    const long long dx = static_cast<long long>(pixel.x) - marginX;
    const long long dy = static_cast<long long>(pixel.y) - marginY;
    const float width = static_cast<float>(plotWidth);
    const float height = static_cast<float>(plotHeight);
    const float fx = static_cast<float>(dx);
    const float fy = static_cast<float>(dy);

    if (x.log)
        xValue = std::pow(x.max / x.min, fx / width) * x.min;
    else
        xValue = (x.max - x.min) / width * fx + x.min;
    if (y.log)
        yValue = std::pow(y.max / y.min, -fy / height) * y.max;
    else
        yValue = y.max - (y.max - y.min) / height * fy;

    return dx >= 0 && dx <= plotWidth && dy >= 0 && dy <= plotHeight;
}

void LinearGridLines(float lo, float hi, float step, int pixels, int minSpacing, bool downward,
                     std::vector<GridLine>& lines)
{
    lines.clear();
    const float s = TickStep(hi - lo, step, pixels, minSpacing);
    const float first = std::floor(lo / s);
    const float last = std::ceil(hi / s);
    // TickStep keeps lines minSpacing apart, so a sane range has a handful of
    // them. Ends beyond these bounds (an unset or absurd range, a step that is not
    // finite) get no grid rather than an out-of-range conversion or a huge loop.
    if (!(std::fabs(first) <= GRID_INDEX_LIMIT && std::fabs(last) <= GRID_INDEX_LIMIT &&
          last - first <= GRID_LINE_LIMIT))
        return;
    const float span = hi - lo;
    const float width = static_cast<float>(pixels);
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        const float value = static_cast<float>(i) * s;
        const float offset = (downward ? hi - value : value - lo) / span * width;
        if (offset >= 0 && offset <= width)
            lines.push_back({static_cast<int>(offset), true});
    }
}

void LogGridLines(float lo, float hi, int pixels, bool downward, std::vector<GridLine>& lines)
{
    lines.clear();
    if (!(lo > 0 && hi > lo && std::isfinite(hi)))
        return;
    const float span = std::log10(hi / lo);
    if (!(span > 0))
        return;
    const float width = static_cast<float>(pixels);
    // Both ends are finite positive floats, so the decades lie within about -46..39.
    const int firstDecade = static_cast<int>(std::floor(std::log10(lo)));
    const int lastDecade = static_cast<int>(std::ceil(std::log10(hi)));
    for (int d = firstDecade; d <= lastDecade; ++d) {
        for (int k = 1; k <= 9; ++k) {
            const float kf = static_cast<float>(k);
            const float df = static_cast<float>(d);
            const float offset = downward ? (std::log10(hi / kf) - df) / span * width
                                          : (df - std::log10(lo / kf)) / span * width;
            if (offset >= 0 && offset <= width)
                lines.push_back({static_cast<int>(offset), k == 1});
        }
    }
}

bool FitRange(float lo, float hi, bool log, float step, int pixels, int minSpacing, float& min, float& max)
{
    if (!(lo <= hi))
        return false;
    if (log) {
        if (!(lo > 0))
            return false;
        float a = std::pow(10.0f, std::floor(std::log10(lo)));
        float b = std::pow(10.0f, std::ceil(std::log10(hi)));
        // A float logarithm can round across a power of ten; keep a <= lo and
        // b >= hi so that neither floor below is 0 (b / 0 would be no range).
        if (a > lo)
            a /= 10;
        if (b < hi)
            b *= 10;
        min = std::floor(lo / a) * a;
        max = b / std::floor(b / hi);
        return true;
    }
    const float s = TickStep(hi - lo, step, pixels, minSpacing);
    min = std::floor(lo / s) * s;
    max = std::ceil(hi / s) * s;
    return true;
}

}  // namespace midi_pedal
