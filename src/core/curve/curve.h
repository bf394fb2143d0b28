#pragma once
// The response curve and filter coefficients the unit is configured with, computed
// from a sensor's sensitivity parameters.

#include <cstdint>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// Sent in place of a computed filter coefficient when the filter is off (settings 0..2);
// the largest 14-bit value.
constexpr int32_t COEFFICIENT_MAX = 0x3FFF;

// The two power segments of a curve: exponent e, symmetry point s (where they meet on the
// diagonal), and the factors of the lower (a) and upper (c) segment.
struct CurveShape {
    double exponent;
    double symmetry;
    double lowerFactor;
    double upperFactor;
};

// The shape that bending and symmetry give.
CurveShape ComputeCurveShape(const SensitivityParameters* parameters);

// Fills x[i] = i/127 and y[i] = the shaped output for input step i, both in 0..1.
// Reads bending, symmetry and the four range ends of the parameter block.
// Intermediates are binary64; only the stored points are binary32.
void ComputeCurve(float x[CURVE_POINTS], float y[CURVE_POINTS], const SensitivityParameters* parameters);

// The table entry the unit uses for a curve point: y scaled to 0..127, rounded half up.
int32_t CurveTableEntry(float y);

// The unit's filter coefficient for an attack or decay setting: a fraction of 512
// falling from 489 at setting 3 to 10 at 254; COEFFICIENT_MAX below setting 3.
int32_t FilterCoefficient(int32_t setting);

// Recomputes the derived fields of one record (curveTable and both coefficients) from its
// parameters, leaving the curve points in x and y for plotting.
void ComputeDerivedSettings(SensorSettings& sensor, float x[CURVE_POINTS], float y[CURVE_POINTS]);

}  // namespace midi_pedal
