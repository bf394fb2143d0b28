#pragma once
// What a slider's position means to a person, on the scale the plot speaks. The sliders,
// the unit, preset files and JSON keep positions 0..254; people see:
//   Sensor Min/Max, MIDI Min/Max  the plot's 0..127 grid, as the curve computation rounds
//                                 them (position / 2)
//   Symmetry                      where on that grid the curve turns (position / 2)
//   Bending                       -100..+100: 0 is a straight line, below it the pedal acts
//                                 quickly at first, above it gently at first
//   Attack/Decay Filter           off (0), or 1..100 % of the strongest smoothing

namespace midi_pedal {

enum class ParameterScale { plotStep, bend, smoothing };

ParameterScale ScaleOf(int parameter);

// The number a person sees for a slider position.
int ShownValue(int parameter, int position);
// A smoothing filter below its first setting does nothing.
bool IsOff(int parameter, int position);
// The range of ShownValue over every position.
int ShownMinimum(int parameter);
int ShownMaximum(int parameter);
// The slider position that shows `shown` (clamped into the range); ShownValue of it gives
// `shown` back.
int PositionFor(int parameter, int shown);

}  // namespace midi_pedal
