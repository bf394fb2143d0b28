#pragma once
// Fixed texts and sizes of the main window: titles, labels, list contents.

#include <array>

#include "controller/sensor_settings.h"
// The settings' names and list entries (PARAMETER_LABELS, MESSAGE_LABELS,
// JACK_POLARITY_LABELS, MIDI_CHANNEL_COUNT, MIDI_CONTROLLER_COUNT) live with the settings.
#include "controller/setting_names.h"

constexpr const char* PRODUCT_VERSION_LINE = "Kelvora version 1.2";
constexpr const char* WELCOME_LINE = "Welcome to Kelvora version 1.2";
constexpr const char* COPYRIGHT_LINE = "Copyright (C) 2026 Brannick. All rights reserved.";

// Page title per sensor.
constexpr std::array<const char*, SENSOR_COUNT> SENSOR_NAMES = {"Pedal"};

// Width of every slider, list and button; the height is the control's default.
constexpr int CONTROL_WIDTH = 150;

// Side of the spacers between the right column's rows and between grid rows.
constexpr int SPACER = 5;

// Height of the log pane.
constexpr int LOG_PANE_HEIGHT = 80;

// Mnemonics of the sensor page's labels: Alt with the letter moves the focus to the control.
// Each letter is the label's first of that letter (case counts); none is used twice on the
// page or the buttons, and none by the menus (File, Edit, View, Pedal, Help).
constexpr std::array<char, PARAMETER_COUNT> PARAMETER_MNEMONICS = {'B', 'y', 'o', 'x', 'i', 'a', 't', 'D'};
constexpr char MIDI_CHANNEL_MNEMONIC = 'n';
constexpr char MIDI_MESSAGE_MNEMONIC = 'g';
constexpr char MIDI_CC_MNEMONIC = 'C';
constexpr char JACK_POLARITY_MNEMONIC = 'J';

// Vertical scroll step of the column when the screen is too low for it.
constexpr int COLUMN_SCROLL_STEP = 10;

// Tab image: a stroke in the sensor's curve colour.
constexpr int TAB_IMAGE_WIDTH = 15;
constexpr int TAB_IMAGE_HEIGHT = 10;

// Names of the edit history's steps that are not named after a control.
constexpr const char* RESET_SENSITIVITY_STEP = "Reset sensitivity";
constexpr const char* LOAD_PRESET_STEP = "Load preset %s";  // the preset's name
constexpr const char* RECONNECTION_STEP = "Reconnection";
constexpr const char* CALIBRATION_STEP = "Calibration";
constexpr const char* REVERT_TO_STORED_STEP = "Revert to stored settings";
