#include "core/curve/curve_description.h"

#include "core/util/translation.h"

namespace midi_pedal {

namespace {

const char* BendText(CurveBend bend)
{
    switch (bend) {
    case CurveBend::Straight:
        return Translate("Straight line.");
    case CurveBend::GentleThenSteep:
        return Translate("Gentle at first, steep towards the end.");
    case CurveBend::SteepThenGentle:
        return Translate("Steep at first, gentle towards the end.");
    case CurveBend::GentleEnds:
        return Translate("Gentle at both ends, steep in the middle.");
    case CurveBend::SteepEnds:
        return Translate("Steep at both ends, gentle in the middle.");
    }
    return "";
}

// How far the output strays from the straight line between the two ends of its movement, in
// output steps: negative where it has moved less than the line (behind), positive where more.
CurveBend Bend(const std::array<int32_t, CURVE_POINTS>& table, int start, int end)
{
    const double rise = table[end] - table[start];
    const double direction = rise > 0 ? 1.0 : -1.0;
    double behind = 0.0;
    double ahead = 0.0;
    int behindAt = start;
    int aheadAt = start;
    for (int i = start; i <= end; ++i) {
        const double line = table[start] + rise * (i - start) / (end - start);
        const double deviation = (table[i] - line) * direction;
        if (deviation < behind) {
            behind = deviation;
            behindAt = i;
        }
        if (deviation > ahead) {
            ahead = deviation;
            aheadAt = i;
        }
    }
    const bool lags = -behind >= BEND_THRESHOLD_STEPS;
    const bool leads = ahead >= BEND_THRESHOLD_STEPS;
    if (lags && leads)
        return behindAt < aheadAt ? CurveBend::GentleEnds : CurveBend::SteepEnds;
    if (lags)
        return CurveBend::GentleThenSteep;
    if (leads)
        return CurveBend::SteepThenGentle;
    return CurveBend::Straight;
}

}  // namespace

CurveSummary SummariseCurve(const std::array<int32_t, CURVE_POINTS>& table)
{
    constexpr int last = CURVE_POINTS - 1;
    CurveSummary curve;
    curve.startOutput = table[0];
    curve.endOutput = table[last];
    curve.endInput = last;
    if (table[0] == table[last])
        return curve;  // the curves the sliders give move one way: equal ends are a flat line

    curve.direction = table[last] > table[0] ? CurveDirection::Rising : CurveDirection::Falling;
    while (curve.startInput < last && table[curve.startInput + 1] == table[0])
        ++curve.startInput;
    while (curve.endInput > 0 && table[curve.endInput - 1] == table[last])
        --curve.endInput;
    curve.bend = Bend(table, curve.startInput, curve.endInput);
    return curve;
}

std::string CurveDescription(const CurveSummary& curve)
{
    switch (curve.direction) {
    case CurveDirection::Flat:
        // TRANSLATORS: the response curve read out by a screen reader; the number is a MIDI value 0..127.
        return FormatText(Translate("Output stays at %d over the whole input."), curve.startOutput);
    case CurveDirection::Rising:
        // TRANSLATORS: the response curve read out by a screen reader: output values and the pedal's input
        // steps (both 0..127) where the output starts to move and where it arrives.
        return FormatText(Translate("Output rises from %d at input %d to %d at input %d."), curve.startOutput,
                          curve.startInput, curve.endOutput, curve.endInput) +
               " " + BendText(curve.bend);
    case CurveDirection::Falling:
        // TRANSLATORS: as "Output rises from ...", for a curve whose output goes down as the pedal goes down.
        return FormatText(Translate("Output falls from %d at input %d to %d at input %d."), curve.startOutput,
                          curve.startInput, curve.endOutput, curve.endInput) +
               " " + BendText(curve.bend);
    }
    return {};
}

std::string PedalPositionText(int input, int output)
{
    // TRANSLATORS: the live position read out by a screen reader: the pedal's input step and the value sent.
    return FormatText(Translate("Pedal at %d, sending %d"), input, output);
}

std::string PedalAtEndText(bool atStart, int output)
{
    // TRANSLATORS: the live position read out by a screen reader when the pedal is on a flat end of the curve.
    return atStart ? FormatText(Translate("Pedal below Sensor Min, sending %d"), output)
                   : FormatText(Translate("Pedal beyond Sensor Max, sending %d"), output);
}

}  // namespace midi_pedal
