#pragma once
// Fixed texts and sizes of the main window: titles, labels, list contents.

#include <array>

#include "controller/sensor_settings.h"

constexpr const char* PRODUCT_VERSION_LINE = "Kelvora version 1.2";
constexpr const char* WELCOME_LINE = "Welcome to Kelvora version 1.2";
constexpr const char* COPYRIGHT_LINE = "Copyright (C) 2026 Brannick. All rights reserved.";

// Page title per sensor.
constexpr std::array<const char*, SENSOR_COUNT> SENSOR_NAMES = {"Pedal"};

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

constexpr int MIDI_CHANNEL_COUNT = 16;
constexpr int MIDI_CONTROLLER_COUNT = 128;

// Width of every slider, list and button; the height is the control's default.
constexpr int CONTROL_WIDTH = 150;

// Side of the spacers between the right column's rows and between grid rows.
constexpr int SPACER = 5;

// Height of the log pane.
constexpr int LOG_PANE_HEIGHT = 80;

// Tab image: a stroke in the sensor's curve colour.
constexpr int TAB_IMAGE_WIDTH = 15;
constexpr int TAB_IMAGE_HEIGHT = 10;
