#pragma once
// Identifiers of the main window's commands, controls and timers.

#include <wx/defs.h>

// Per-sensor controls use the sensor-0 identifier plus this stride times the sensor index.
constexpr int SENSOR_ID_STRIDE = 256;

enum : int {
    ID_UPLOAD_TIMER = 5999,
    ID_POLL_TIMER = 6000,
    ID_TRACK_TIMER = 6001,
    ID_ALWAYS_ON_TOP = 6002,
    ID_NOTEBOOK = 6003,
    ID_MAKE_PERMANENT = 6004,
    ID_RESET_SENSITIVITY = 6005,
    ID_MIDI_CC = 6006,
    ID_MIDI_MESSAGE = 6007,
    ID_MIDI_CHANNEL = 6008,
    ID_UNUSED_LIST = 6009,  // no control; routed with the lists in the event table
    ID_JACK_POLARITY = 6010,
    ID_FIRST_SLIDER = 6011,
    ID_LAST_SLIDER = ID_FIRST_SLIDER + 7,
    // The number fields beside the sliders, in the same order.
    ID_FIRST_NUMBER_FIELD = 6020,
    // The Pedal menu.
    ID_MENU_MAKE_PERMANENT = 6100,
    ID_CHOOSE_UNIT = 6101,
    ID_CALIBRATE = 6102,
    ID_STATUS_TIMER = 6103,
    ID_SHOW_VALUES = 6104,
    // The Edit menu (undo and redo are the stock identifiers).
    ID_REVERT_TO_STORED = 6105,
    ID_BURST_TIMER = 6106,
    ID_UNIT_INFORMATION = 6107,
    ID_RELEASE_UNIT = 6108,  // the Pedal menu
    // Presets at hand (File menu; Save As and Recent presets use the stock identifiers).
    ID_SET_LIST_NEXT = 6150,
    ID_SET_LIST_PREVIOUS = 6151,
    ID_SET_LIST_ADD = 6152,
    ID_SET_LIST_EDIT = 6153,
    // Edit > Curve shape: one per entry of CURVE_SHAPES, in order.
    ID_FIRST_CURVE_SHAPE = 6160,
    ID_LAST_CURVE_SHAPE = 6179,
    // File > Presets: one per preset of the library, in its order (PRESET_LIBRARY_LIMIT).
    ID_FIRST_LIBRARY_PRESET = 6200,
    ID_LAST_LIBRARY_PRESET = 6399,
};

inline int SensorControlId(int sensor0Id, int sensor) { return sensor0Id + SENSOR_ID_STRIDE * sensor; }
