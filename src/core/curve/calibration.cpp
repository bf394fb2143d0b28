/*
 * Turns the readings of a calibration into a proposed sensor range, and builds the neutral record
 * under which those readings are raw positions. Readings are gathered into spans for heel, toe and
 * sweep; their extremes, pulled inwards, become parameters on the doubled scale.
 */
#include "core/curve/calibration.h"

#include <algorithm>

#include "core/curve/curve.h"

namespace midi_pedal {

SensorSettings NeutralSettings(const SensorSettings& user)
{
    SensorSettings neutral = user;
    neutral.parameters.values = DEFAULT_SENSITIVITY;
    neutral.parameters[PARAM_SENSOR_MIN] = 0;
    neutral.parameters[PARAM_SENSOR_MAX] = PARAMETER_MAX;
    neutral.parameters[PARAM_MIDI_MIN] = 0;
    neutral.parameters[PARAM_MIDI_MAX] = PARAMETER_MAX;
    neutral.parameters[PARAM_ATTACK_FILTER] = 0;
    neutral.parameters[PARAM_DECAY_FILTER] = 0;
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    // The table and coefficients copied from the user's record belong to the old parameters, so
    // they are recomputed; the plot points are discarded.
    ComputeDerivedSettings(neutral, x, y);
    return neutral;
}

int32_t SensorParameterForStep(int32_t step)
{
    return 2 * std::clamp(step, 0, READING_MAX);
}

void ReadingSpan::Add(int32_t reading)
{
    lowest = empty ? reading : std::min(lowest, reading);
    highest = empty ? reading : std::max(highest, reading);
    empty = false;
}

std::optional<CalibrationProposal> ProposeSensorRange(const CalibrationReadings& r)
{
    if (r.heel.empty || r.toe.empty)
        return std::nullopt;

    CalibrationProposal proposal;
    // Heel and toe compared by the middle of what each read, so that jitter cannot flip it.
    proposal.reversed = r.heel.lowest + r.heel.highest > r.toe.lowest + r.toe.highest;
    proposal.jitter = std::max(r.heel.Spread(), r.toe.Spread());

    ReadingSpan all = r.sweep;
    for (const ReadingSpan* span : {&r.heel, &r.toe}) {
        all.Add(span->lowest);
        all.Add(span->highest);
    }
    // Heel 10..12 and toe 100..101 give jitter 2 and inset 3, so the ends 13 and 98 become
    // parameters 26 and 196.
    const int32_t inset = proposal.jitter + CALIBRATION_MARGIN;
    const int32_t lowEnd = all.lowest + inset;
    const int32_t highEnd = all.highest - inset;
    // Also catches ends that have crossed: heel 10..12 and toe 12..14 leave 13 and 11, so nothing
    // is proposed.
    if (highEnd - lowEnd <= inset)
        return std::nullopt;

    proposal.sensorMin = SensorParameterForStep(proposal.reversed ? highEnd : lowEnd);
    proposal.sensorMax = SensorParameterForStep(proposal.reversed ? lowEnd : highEnd);
    return proposal;
}

}  // namespace midi_pedal
