#pragma once
// Where a live reading from the unit lies on a sensor's response curve.

#include <array>
#include <cstdint>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// How long the live marker stays after the last reading: shorter when the reading sat at
// or beyond a flat end of the curve, longer when it landed inside the curve.
constexpr int TRACK_EDGE_TIMEOUT_MS = 400;
constexpr int TRACK_INSIDE_TIMEOUT_MS = 800;

// Where a reading sits when the curve cannot say which input gave it: on the flat stretch
// before the curve starts to move (the pedal at or below Sensor Min), or on the flat
// stretch after it stops (at or beyond Sensor Max). Any input there sends the same output.
enum class MarkerEdge { none, start, end };

// The marker position for one reading: a point of the plotted series, the fraction of the
// way to the next point, how long the marker stays without a new reading, and whether the
// reading lies on a flat end.
struct MarkerPlacement {
    int pointIndex;
    float fraction;
    int timeoutMs;
    MarkerEdge edge = MarkerEdge::none;
};

// Inverts the curve table for a reading on its output scale (0..127; larger values count
// as the top). Flat stretches at either end resolve to their inner end.
MarkerPlacement PlaceMarker(const std::array<int32_t, CURVE_POINTS>& table, uint32_t reading);

// The plot series of a sensor: the number of active sensors with a lower index.
int TrackingSeriesIndex(const std::array<SensorSettings, SENSOR_COUNT>& sensors, int sensor);

}  // namespace midi_pedal
