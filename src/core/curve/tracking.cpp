#include "core/curve/tracking.h"

namespace midi_pedal {

namespace {

constexpr int LAST_POINT = CURVE_POINTS - 1;

MarkerPlacement AtEdge(int point, MarkerEdge edge)
{
    return {point, 0.0f, TRACK_EDGE_TIMEOUT_MS, edge};
}

}  // namespace

MarkerPlacement PlaceMarker(const std::array<int32_t, CURVE_POINTS>& table, uint32_t reading)
{
    // Entries are compared as unsigned, like the reading (a byte widened without sign).
    std::array<uint32_t, CURVE_POINTS> t{};
    for (int k = 0; k < CURVE_POINTS; ++k)
        t[k] = static_cast<uint32_t>(table[k]);
    const uint32_t r = reading;

    // Inner ends of the flat start and the flat tail; a constant table has lo 127, hi 0.
    int lo = LAST_POINT;
    for (int k = 0; k < LAST_POINT; ++k) {
        if (t[k] != t[k + 1]) {
            lo = k;
            break;
        }
    }
    int hi = 0;
    for (int k = LAST_POINT; k >= 1; --k) {
        if (t[k] != t[k - 1]) {
            hi = k;
            break;
        }
    }

    const bool rising = t[hi] > t[lo];
    int k = lo;
    if (rising) {
        if (r <= t[lo])
            return AtEdge(lo, MarkerEdge::start);
        if (r >= t[hi])
            return AtEdge(hi, MarkerEdge::end);
        while (k < hi && t[k + 1] < r)
            ++k;
    } else {
        if (r <= t[hi])
            return AtEdge(hi, MarkerEdge::end);
        if (r >= t[lo])
            return AtEdge(lo, MarkerEdge::start);
        while (k < hi && t[k + 1] > r)
            ++k;
    }

    // On the monotone tables the curve computation produces, the search stops below hi with
    // t[k] and t[k + 1] on either side of r (or t[k + 1] = r), so the step is never flat.
    // A table that is not monotone is never computed; it still gets a point inside the
    // table and a finite fraction.
    if (k >= hi || t[k + 1] == t[k])
        return {k, 0.0f, TRACK_INSIDE_TIMEOUT_MS};
    const double f = (static_cast<double>(r) - static_cast<double>(t[k])) /
                     (static_cast<double>(t[k + 1]) - static_cast<double>(t[k]));
    return {k, static_cast<float>(f), TRACK_INSIDE_TIMEOUT_MS};
}

int TrackingSeriesIndex(const std::array<SensorSettings, SENSOR_COUNT>& sensors, int sensor)
{
    int series = 0;
    for (int s = 0; s < sensor && s < SENSOR_COUNT; ++s) {
        if (sensors[s].active)
            ++series;
    }
    return series;
}

}  // namespace midi_pedal
