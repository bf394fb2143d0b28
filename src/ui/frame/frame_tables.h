#pragma once
// Fixed texts and sizes of the main window: titles, labels, list contents.

#include <array>

#include "core/unit/sensor_settings.h"
// The settings' names and list entries (PARAMETER_LABELS, MESSAGE_LABELS,
// JACK_POLARITY_LABELS, MIDI_CHANNEL_COUNT, MIDI_CONTROLLER_COUNT) live with the settings.
#include "core/unit/setting_names.h"
#include "core/util/translation.h"

namespace midi_pedal {

// The names stay as they are in every language; the sentences around them are translated.
constexpr const char* PRODUCT_NAME = "Kelvora";
constexpr const char* PRODUCT_VERSION = "1.2";
constexpr const char* COPYRIGHT_HOLDER = "Brannick";
constexpr int COPYRIGHT_YEAR = 2026;
// TRANSLATORS: the product's name and version number: "Kelvora version 1.2".
constexpr const char* PRODUCT_VERSION_FORMAT = N_("%s version %s");
// TRANSLATORS: the first log line: "Welcome to Kelvora version 1.2".
constexpr const char* WELCOME_FORMAT = N_("Welcome to %s version %s");
// TRANSLATORS: year and maker: "Copyright (C) 2026 Brannick. All rights reserved."
constexpr const char* COPYRIGHT_FORMAT = N_("Copyright (C) %d %s. All rights reserved.");

// Page title per sensor.
constexpr std::array<const char*, SENSOR_COUNT> SENSOR_NAMES = {N_("Pedal")};

// Width of every slider, list and button; the height is the control's default.
constexpr int CONTROL_WIDTH = 150;

// Side of the spacers between the right column's rows and between grid rows.
constexpr int SPACER = 5;

// Height of the log pane.
constexpr int LOG_PANE_HEIGHT = 80;

// The sensor page's labels with their mnemonics: Alt with the letter after "&" moves the
// focus to the control. In each language no letter is used twice on the page or its buttons,
// and none by the menu bar's titles (File, Edit, View, Pedal, Help); the translations choose their
// own letters. In parameter order, then the lists' rows.
constexpr std::array<const char*, PARAMETER_COUNT> PARAMETER_PAGE_LABELS = {
    N_("&Bending"),  N_("S&ymmetry"), N_("Sens&or Min"),     N_("Sensor Ma&x"),
    N_("MIDI M&in"), N_("MIDI M&ax"), N_("A&ttack Filter"), N_("&Decay Filter"),
};
constexpr const char* MIDI_CHANNEL_PAGE_LABEL = N_("MIDI Cha&nnel");
constexpr const char* MIDI_MESSAGE_PAGE_LABEL = N_("MIDI Messa&ge");
constexpr const char* MIDI_CC_PAGE_LABEL = N_("MIDI &CC");
constexpr const char* JACK_POLARITY_PAGE_LABEL = N_("&Jack Polarity");

// Vertical scroll step of the column when the screen is too low for it.
constexpr int COLUMN_SCROLL_STEP = 10;

// Tab image: a stroke in the sensor's curve colour.
constexpr int TAB_IMAGE_WIDTH = 15;
constexpr int TAB_IMAGE_HEIGHT = 10;

// Follows a preset's name in the title while the sliders differ from the preset's.
constexpr char MODIFIED_MARK = '*';

// Names of the edit history's steps that are not named after a control ("Undo Calibration"),
// translated where the step is recorded.
// TRANSLATORS: the names of steps follow "Undo " and "Redo " in the Edit menu.
constexpr const char* RESET_SENSITIVITY_STEP = N_("Reset sensitivity");
constexpr const char* LOAD_PRESET_STEP = N_("Load preset %s");  // the preset's name
constexpr const char* RECONNECTION_STEP = N_("Reconnection");
constexpr const char* CALIBRATION_STEP = N_("Calibration");
constexpr const char* REVERT_TO_STORED_STEP = N_("Revert to stored settings");

}  // namespace midi_pedal
