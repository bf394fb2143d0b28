#pragma once
// Help on the sensor page's controls, written for the player: a tooltip per slider and list
// saying what it does to the pedal, followed by its current value, and the status text of
// a slider being moved.

#include <wx/string.h>

namespace midi_pedal {

// How long the status bar keeps a moved slider's value after its last movement.
constexpr int SLIDER_STATUS_MS = 2000;

// "What it does ...\nNow: 172 of 254" for the slider of one parameter.
// A slider position as people read it (see core/curve/parameter_meaning.h): "60", "+35",
// "0 (straight)", "40%", "off".
wxString ParameterValueText(int parameter, int position);
wxString SliderToolTip(int parameter, int value);

// "What it does ...\nNow: <entry>" for the list with the given sensor-0 identifier.
wxString ListToolTip(int sensor0Id, const wxString& entry);

// The line a control's tooltip ends with while the unit stores another value than the
// control shows: "Stored in the unit: 200".
wxString StoredInUnitLine(const wxString& storedValue);

// "Sensor Min: 60", "Bending: +35", "Attack Filter: 40%"
wxString SliderStatusText(int parameter, int value);

// The readout beside the live marker: "in 52 → out 87".
wxString MarkerReadout(int input, int output);
// The readout of an output sent from a flat end of the curve, where no one input gave it:
// "out 0, pedal below Sensor Min", "out 127, pedal beyond Sensor Max".
wxString MarkerEdgeReadout(bool atStart, int output);

}  // namespace midi_pedal
