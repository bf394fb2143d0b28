#pragma once
// The names the window gives the settings and their values: slider labels, list
// labels and list entries. Anything that shows settings to a user names them so.

#include <array>

#include "controller/sensor_settings.h"

// Slider labels, in parameter order.
constexpr std::array<const char*, PARAMETER_COUNT> PARAMETER_LABELS = {
    "Bending", "Symmetry", "Sensor Min", "Sensor Max", "MIDI Min", "MIDI Max", "Attack Filter", "Decay Filter",
};

// Labels of the lists.
constexpr const char* MIDI_CHANNEL_LABEL = "MIDI Channel";
constexpr const char* MIDI_MESSAGE_LABEL = "MIDI Message";
constexpr const char* MIDI_CC_LABEL = "MIDI CC";
constexpr const char* JACK_POLARITY_LABEL = "Jack Polarity";

// Entries of the "MIDI Message" list, indexed by midiMessage.
constexpr std::array<const char*, 5> MESSAGE_LABELS = {
    "Control Change", "Aftertouch", "Pitch Bend Up", "Pitch Bend Down", "Pitch Bend Both",
};

// Entries of the "Jack Polarity" list, indexed by jackPolarity.
constexpr std::array<const char*, 2> JACK_POLARITY_LABELS = {
    "Tip=Wiper, Ring=Supply",
    "Tip=Supply, Ring=Wiper",
};

constexpr int MIDI_CHANNEL_COUNT = 16;
constexpr int MIDI_CONTROLLER_COUNT = 128;
