#include "core/curve/curve.h"

#include <cmath>

namespace midi_pedal {

namespace {

constexpr double PARAMETER_SPAN = 254.0;  // parameters run 0..254
constexpr double STEP_SPAN = 127.0;       // the unit's 7-bit grid, 0..127
constexpr double BENDING_CENTRE = 127.0;  // bending that gives a straight line
constexpr double BENDING_GAIN = 100.0;    // exponent reached at the slider ends is 1 + 100

// Filter coefficient: exp(setting * FILTER_RATE) as a fraction of FILTER_SCALE.
constexpr double FILTER_RATE = -0.0152819850832;
constexpr double FILTER_SCALE = 512.0;
constexpr int32_t FILTER_FIRST_SETTING = 3;  // settings below this switch the filter off

// A 0..254 range end on the 0..127 grid of the table, as a position in 0..1.
double QuantisedEnd(int32_t p)
{
    return std::floor(p / PARAMETER_SPAN * STEP_SPAN) / STEP_SPAN;
}

// Normalised position of input u within the sensor range [inLo, inHi]; a reversed range
// falls, an empty one is a step just after inLo.
double RangePosition(double u, double inLo, double inHi)
{
    if (inHi > inLo) {
        if (u <= inLo)
            return 0.0;
        if (u >= inHi)
            return 1.0;
        return (u - inLo) / (inHi - inLo);
    }
    if (inHi < inLo) {
        if (u <= inHi)
            return 1.0;
        if (u >= inLo)
            return 0.0;
        return (inLo - u) / (inLo - inHi);
    }
    return u <= inLo ? 0.0 : 1.0;
}

}  // namespace

CurveShape ComputeCurveShape(const SensitivityParameters* parameters)
{
    const double t = std::pow((parameters->bending() - BENDING_CENTRE) / BENDING_CENTRE, 4.0) * BENDING_GAIN;
    const double e = parameters->bending() >= BENDING_CENTRE ? 1.0 + t : 1.0 / (1.0 + t);
    const double s = parameters->symmetry() / PARAMETER_SPAN;

    // The two segments meet on the diagonal at (s, s). At s = 0 the lower one is never
    // used and 0 must not be raised to a negative power; at s = 1 the upper factor may be
    // infinite, but no point reaches the upper segment then.
    const double a = s > 0.0 ? std::pow(s, 1.0 - e) : 0.0;
    const double c = std::pow(1.0 - s, 1.0 - e);
    return {e, s, a, c};
}

void ComputeCurve(float x[CURVE_POINTS], float y[CURVE_POINTS], const SensitivityParameters* parameters)
{
    const CurveShape shape = ComputeCurveShape(parameters);
    const double e = shape.exponent;
    const double s = shape.symmetry;
    const double a = shape.lowerFactor;
    const double c = shape.upperFactor;

    const double inLo = QuantisedEnd(parameters->sensorMin());
    const double inHi = QuantisedEnd(parameters->sensorMax());
    const double outLo = QuantisedEnd(parameters->midiMin());
    const double outHi = QuantisedEnd(parameters->midiMax());

    for (int i = 0; i < CURVE_POINTS; ++i) {
        const double u = i / STEP_SPAN;
        const double v = RangePosition(u, inLo, inHi);
        const double w = v <= s ? a * std::pow(v, e) : 1.0 - c * std::pow(1.0 - v, e);
        x[i] = static_cast<float>(u);
        y[i] = static_cast<float>((outHi - outLo) * w + outLo);
    }
}

int32_t CurveTableEntry(float y)
{
    const double entry = std::floor(static_cast<double>(y) * STEP_SPAN + 0.5);
    // Every slider position yields a finite y in 0..1. Keep the conversion defined even for
    // parameters no slider can produce (a symmetry above 254 makes the upper factor NaN).
    if (!(entry >= 0.0))
        return 0;
    if (entry > STEP_SPAN)
        return static_cast<int32_t>(STEP_SPAN);
    return static_cast<int32_t>(entry);
}

int32_t FilterCoefficient(int32_t setting)
{
    if (setting < FILTER_FIRST_SETTING)
        return COEFFICIENT_MAX;
    return static_cast<int32_t>(std::floor(std::exp(setting * FILTER_RATE) * FILTER_SCALE));
}

void ComputeDerivedSettings(SensorSettings& sensor, float x[CURVE_POINTS], float y[CURVE_POINTS])
{
    ComputeCurve(x, y, &sensor.parameters);
    for (int k = 0; k < CURVE_POINTS; ++k)
        sensor.curveTable[k] = CurveTableEntry(y[k]);
    sensor.attackCoefficient = FilterCoefficient(sensor.parameters.attackFilter());
    sensor.decayCoefficient = FilterCoefficient(sensor.parameters.decayFilter());
}

}  // namespace midi_pedal
