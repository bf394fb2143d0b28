#pragma once
// The names the window gives the unit's settings and their list entries. The window, the
// command-line tool and the JSON preset use these same texts, so a setting reads alike
// wherever it appears.

#include <array>

#include "controller/sensor_settings.h"

// Slider labels, in parameter order.
constexpr std::array<const char*, PARAMETER_COUNT> PARAMETER_LABELS = {
    "Bending", "Symmetry", "Sensor Min", "Sensor Max", "MIDI Min", "MIDI Max", "Attack Filter", "Decay Filter",
};

// Entries of the "MIDI Message" list, indexed by midiMessage.
constexpr std::array<const char*, 5> MESSAGE_LABELS = {
    "Control Change", "Aftertouch", "Pitch Bend Up", "Pitch Bend Down", "Pitch Bend Both",
};

// Entries of the "Jack Polarity" list, indexed by jackPolarity.
constexpr std::array<const char*, 2> JACK_POLARITY_LABELS = {
    "Tip=Wiper, Ring=Supply",
    "Tip=Supply, Ring=Wiper",
};

// Labels of the window's rows for the MIDI fields.
constexpr const char* MIDI_CHANNEL_LABEL = "MIDI Channel";
constexpr const char* MIDI_MESSAGE_LABEL = "MIDI Message";
constexpr const char* MIDI_CC_LABEL = "MIDI CC";
constexpr const char* JACK_POLARITY_LABEL = "Jack Polarity";
// The unit setting without a control of its own in the window.
constexpr const char* EXTRA_SETTING_LABEL = "Extra Setting";

constexpr int MIDI_CHANNEL_COUNT = 16;
constexpr int MIDI_CONTROLLER_COUNT = 128;
// Largest value of a MIDI data byte, which is what the unit's extra setting travels as.
constexpr int MIDI_DATA_MAX = 127;
