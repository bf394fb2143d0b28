#pragma once
// Identifiers of the program's commands, controls and timers: the main window's, and those
// of the bar and the dialog it shows, which take theirs from here so that no two share one
// (an event carries its identifier up through the windows around the one that sent it).
// The check at the end refuses a range that overlaps another.

#include <wx/defs.h>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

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
    // The permission bar's one button ("Allow access...").
    ID_ALLOW_ACCESS = 6120,
    // The calibration dialog's controls.
    ID_FIRST_CALIBRATION_CONTROL = 6130,
    ID_LAST_CALIBRATION_CONTROL = 6139,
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

constexpr int SensorControlId(int sensor0Id, int sensor) { return sensor0Id + SENSOR_ID_STRIDE * sensor; }

namespace window_ids {

// The identifiers from `first` to `last`, both included.
struct IdRange {
    int first;
    int last;
};

// Every identifier above, in ranges; a sensor's controls are added per sensor below.
constexpr IdRange FIXED_RANGES[] = {
    {ID_UPLOAD_TIMER, ID_MAKE_PERMANENT},
    {ID_MENU_MAKE_PERMANENT, ID_RELEASE_UNIT},
    {ID_ALLOW_ACCESS, ID_ALLOW_ACCESS},
    {ID_FIRST_CALIBRATION_CONTROL, ID_LAST_CALIBRATION_CONTROL},
    {ID_SET_LIST_NEXT, ID_SET_LIST_EDIT},
    {ID_FIRST_CURVE_SHAPE, ID_LAST_CURVE_SHAPE},
    {ID_FIRST_LIBRARY_PRESET, ID_LAST_LIBRARY_PRESET},
};
constexpr int FIXED_RANGE_COUNT = static_cast<int>(sizeof FIXED_RANGES / sizeof FIXED_RANGES[0]);
constexpr int RANGES_PER_SENSOR = 2;
constexpr int RANGE_COUNT = FIXED_RANGE_COUNT + RANGES_PER_SENSOR * SENSOR_COUNT;

// Range `i` of all of them: the fixed ones, then each sensor's controls (its reset button,
// lists and sliders; its number fields).
constexpr IdRange Range(int i)
{
    if (i < FIXED_RANGE_COUNT)
        return FIXED_RANGES[i];
    const int sensor = (i - FIXED_RANGE_COUNT) / RANGES_PER_SENSOR;
    if ((i - FIXED_RANGE_COUNT) % RANGES_PER_SENSOR == 0)
        return {SensorControlId(ID_RESET_SENSITIVITY, sensor), SensorControlId(ID_LAST_SLIDER, sensor)};
    return {SensorControlId(ID_FIRST_NUMBER_FIELD, sensor),
            SensorControlId(ID_FIRST_NUMBER_FIELD + PARAMETER_COUNT - 1, sensor)};
}

// Whether every range runs upwards, lies among the program's own identifiers (the toolkit
// keeps those below 5999 for itself) and shares no identifier with another.
constexpr bool EveryIdentifierUnique()
{
    for (int i = 0; i < RANGE_COUNT; ++i) {
        if (Range(i).first > Range(i).last || Range(i).first < ID_UPLOAD_TIMER)
            return false;
        for (int j = i + 1; j < RANGE_COUNT; ++j)
            if (Range(i).first <= Range(j).last && Range(j).first <= Range(i).last)
                return false;
    }
    return true;
}

}  // namespace window_ids

static_assert(window_ids::EveryIdentifierUnique(), "two of the window identifiers above overlap");

}  // namespace midi_pedal
