#pragma once
// Each stored field of a sensor's record as a person reads it: the window's label and the
// value as the window shows it (channel 1..16, message and wiring by their list entries),
// in the user's language.

#include <string>
#include <vector>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

struct SettingText {
    std::string label;  // "Bending", "MIDI Channel", ...
    std::string value;  // "200", "5", "Pitch Bend Down", ...
};

// The eight parameters in slider order, then MIDI Channel, MIDI Message, MIDI CC and Jack
// Polarity in the window's row order, then the extra setting the window has no control for.
std::vector<SettingText> SettingTexts(const SensorSettings& settings);

// A list entry by index, or the number itself when it is outside the list (a unit may
// report anything).
std::string MessageText(int32_t midiMessage);
std::string JackPolarityText(int32_t jackPolarity);

}  // namespace midi_pedal
