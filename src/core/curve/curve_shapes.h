#pragma once
// Named starting points for the response curve: each fixes the four parameters that give a
// curve its form (Bending, Symmetry, MIDI Min, MIDI Max). The pedal's own travel (Sensor Min
// and Sensor Max, which a calibration fits) and its noise filters are the pedal's, not the
// curve's: a shape keeps them, so that choosing one never undoes a calibration.
//
// The curves below are those of curve.h's maths over the full sensor range; the table
// entries at input steps 0, 64 and 127 are checked by tests/unit/curve_shapes_test.cpp and
// listed in the README:
//   linear        Bending 127, Symmetry 127, MIDI 0..254    0,  64, 127  straight line
//   audio-taper   Bending 176, Symmetry 254, MIDI 0..254    0,  14, 127  exponent 3.2, as an audio taper potentiometer
//   exponential   Bending 167, Symmetry 254, MIDI 0..254    0,  33, 127  exponent 2: slow start, fast end
//   logarithmic   Bending 167, Symmetry 0,   MIDI 0..254    0,  95, 127  fast start, slow end
//   s-curve       Bending 167, Symmetry 127, MIDI 0..254    0,  64, 127  flat at both ends, steep in the middle
//   reversed      Bending 127, Symmetry 127, MIDI 254..0  127,  63,   0  straight line, falling

#include <array>
#include <optional>
#include <string>

#include "core/unit/sensor_settings.h"
#include "core/util/translation.h"

namespace midi_pedal {

struct NamedCurveShape {
    const char* key;   // brk-pedal's name for it: lower case, no spaces
    const char* name;  // the window's name, marked for translation
    int32_t bending;
    int32_t symmetry;
    int32_t midiMin;
    int32_t midiMax;
};

// TRANSLATORS: names of curve shapes in the Edit menu's "Curve shape" submenu.
constexpr std::array<NamedCurveShape, 6> CURVE_SHAPES = {{
    {"linear", N_("Linear"), 127, 127, 0, 254},
    {"audio-taper", N_("Audio taper"), 176, 254, 0, 254},
    {"exponential", N_("Exponential"), 167, 254, 0, 254},
    {"logarithmic", N_("Logarithmic"), 167, 0, 0, 254},
    {"s-curve", N_("S-curve"), 167, 127, 0, 254},
    {"reversed", N_("Reversed"), 127, 127, 254, 0},
}};

// The shape with brk-pedal's name `key` (any letter case), if there is one.
std::optional<NamedCurveShape> FindCurveShape(const std::string& key);

// The shape's keys, separated by ", ", for a usage message.
std::string CurveShapeKeys();

// Sets the shape's four parameters and leaves the other four as they are.
void ApplyCurveShape(const NamedCurveShape& shape, std::array<int32_t, PARAMETER_COUNT>& parameters);
void ApplyCurveShape(const NamedCurveShape& shape, SensitivityParameters& parameters);

}  // namespace midi_pedal
