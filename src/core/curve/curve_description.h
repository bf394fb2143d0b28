#pragma once
// The response curve in words, as a musician checks it without seeing the plot: where the
// output starts to move and where it arrives on the input scale 0..127, which way it goes
// and how it bends; and the live pedal position. Screen readers read these texts.

#include <array>
#include <cstdint>
#include <string>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

enum class CurveDirection { Flat, Rising, Falling };

// How the output moves along the input, compared with a straight line between the points
// where it starts to move and where it arrives.
enum class CurveBend {
    Straight,
    GentleThenSteep,    // below the line for a rising curve: little change at first
    SteepThenGentle,    // much change at first
    GentleEnds,         // an S: gentle at both ends, steep in the middle
    SteepEnds,          // the reverse S: steep at both ends, gentle in the middle
};

// A curve as the table the unit is sent gives it (output 0..127 for each input step).
struct CurveSummary {
    CurveDirection direction = CurveDirection::Flat;
    int startInput = 0;   // the last input step before the output starts to move
    int startOutput = 0;  // the output there (also the output of a flat curve)
    int endInput = 0;     // the first input step at which the output has arrived
    int endOutput = 0;
    CurveBend bend = CurveBend::Straight;
};

// Output steps a curve must stray from the straight line to count as bent: the table's own
// rounding strays by up to one step.
constexpr double BEND_THRESHOLD_STEPS = 3.0;

CurveSummary SummariseCurve(const std::array<int32_t, CURVE_POINTS>& table);

// The summary in the user's language, numbers in the C form: "Output rises from 0 at input 20
// to 127 at input 100. Gentle at first, steep towards the end."
std::string CurveDescription(const CurveSummary& curve);

// The live position in the user's language: "Pedal at 53, sending 53".
std::string PedalPositionText(int input, int output);
// On a flat end of the curve, where any pedal position there sends the same value: "Pedal
// below Sensor Min, sending 0", "Pedal beyond Sensor Max, sending 127".
std::string PedalAtEndText(bool atStart, int output);

}  // namespace midi_pedal
