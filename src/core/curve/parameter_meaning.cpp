/*
 * Converts between slider positions and shown numbers, with ScaleOf choosing the formula in both
 * directions. ShownValue at the two end positions gives the shown limits, and PositionFor clamps
 * to them before inverting. A change to one formula therefore needs its inverse changed too.
 */
#include "core/curve/parameter_meaning.h"

#include <algorithm>
#include <cmath>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

namespace {

constexpr int BEND_CENTRE = 127;       // the position of a straight line
constexpr double BEND_SPAN = 100.0;    // shown at either end
constexpr double PERCENT = 100.0;
constexpr int FIRST_FILTER_SETTING = 3;  // below it the filter is off (see FilterCoefficient)

int Rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

ParameterScale ScaleOf(int parameter)
{
    switch (parameter) {
    case PARAM_BENDING: return ParameterScale::bend;
    case PARAM_ATTACK_FILTER:
    case PARAM_DECAY_FILTER: return ParameterScale::smoothing;
    default: return ParameterScale::plotStep;
    }
}

int ShownValue(int parameter, int position)
{
    switch (ScaleOf(parameter)) {
    // Position 0 gives -100, 127 gives 0 and 254 gives 100.
    case ParameterScale::bend: return Rounded((position - BEND_CENTRE) * BEND_SPAN / BEND_CENTRE);
    case ParameterScale::smoothing:
        return IsOff(parameter, position) ? 0 : Rounded(position * PERCENT / PARAMETER_MAX);
    case ParameterScale::plotStep: break;
    }
    // The curve computation puts a range end on the grid with floor(position / 254 * 127).
    return position / 2;
}

bool IsOff(int parameter, int position)
{
    return ScaleOf(parameter) == ParameterScale::smoothing && position < FIRST_FILTER_SETTING;
}

int ShownMinimum(int parameter) { return ShownValue(parameter, 0); }

int ShownMaximum(int parameter) { return ShownValue(parameter, PARAMETER_MAX); }

int PositionFor(int parameter, int shown)
{
    shown = std::clamp(shown, ShownMinimum(parameter), ShownMaximum(parameter));
    int position = 0;
    switch (ScaleOf(parameter)) {
    // Shown 50 gives 190.5, rounded to 191, which shows as 50 again.
    case ParameterScale::bend: position = Rounded(BEND_CENTRE + shown * BEND_CENTRE / BEND_SPAN); break;
    // Shown 1 gives 2.54, rounded to 3, the first position where the filter is on.
    case ParameterScale::smoothing: position = Rounded(shown * PARAMETER_MAX / PERCENT); break;
    // Positions 106 and 107 both show 53; the even one is returned.
    case ParameterScale::plotStep: position = shown * 2; break;
    }
    return std::clamp(position, 0, PARAMETER_MAX);
}

}  // namespace midi_pedal
