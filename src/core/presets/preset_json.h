#pragma once
// The JSON preset: the same records as a .mxs file, as readable and diffable text with the
// window's names and the numbers the window shows. Documented in the README ("JSON presets")
// and in brk-pedal(1).
//
//   {
//     "format": "brk-midi-pedal-preset",
//     "version": 1,
//     "midiChannel": 1,                          1..16
//     "midiMessage": "Control Change",           an entry of the MIDI Message list
//     "midiCC": 11,                              0..127
//     "jackPolarity": "Tip=Wiper, Ring=Supply",  an entry of the Jack Polarity list
//     "bending": 127, "symmetry": 127, "sensorMin": 0, "sensorMax": 254,
//     "midiMin": 0, "midiMax": 254, "attackFilter": 0, "decayFilter": 0,   each 0..254
//     "extraSetting": 9                          0..127, optional (default 9)
//   }

#include <string>

#include "core/presets/preset_format.h"

namespace midi_pedal {

constexpr const char* PRESET_JSON_FORMAT = "brk-midi-pedal-preset";
// A preset is one object of numbers and strings; a document nested deeper than this is
// refused before anything walks it (printing a deep value recurses once per level).
constexpr int PRESET_JSON_MAX_DEPTH = 64;
constexpr int PRESET_JSON_VERSION = 1;

// The field names, in the order written; the parameters' names in slider order.
constexpr const char* JSON_FORMAT_KEY = "format";
constexpr const char* JSON_VERSION_KEY = "version";
constexpr const char* JSON_MIDI_CHANNEL_KEY = "midiChannel";
constexpr const char* JSON_MIDI_MESSAGE_KEY = "midiMessage";
constexpr const char* JSON_MIDI_CC_KEY = "midiCC";
constexpr const char* JSON_JACK_POLARITY_KEY = "jackPolarity";
constexpr const char* JSON_EXTRA_SETTING_KEY = "extraSetting";
constexpr std::array<const char*, PARAMETER_COUNT> JSON_PARAMETER_KEYS = {
    "bending", "symmetry", "sensorMin", "sensorMax", "midiMin", "midiMax", "attackFilter", "decayFilter",
};

// Why a record cannot be written as JSON, or a document cannot be read: the first bad
// field, "midiChannel: 17 is outside 1..16"; empty when all is well.
using PresetJsonProblem = std::string;

// The first field of the record outside what the window can show and the unit accepts;
// empty when every field is valid.
PresetJsonProblem ValidatePresetRecord(const PresetRecord& record);

// The document for the sensor's record (this build has one sensor), two-space indented,
// ending in a newline. Throws std::invalid_argument with the problem when the record is
// not valid (a .mxs file may hold any number in any field).
std::string PresetToJson(const PresetRecords& records);

// Outcome of reading a JSON preset: the status the .mxs decoder uses, with the records
// when ok, and otherwise what is wrong in one line.
struct JsonPresetResult {
    PresetStatus status = PresetStatus::corrupt;
    PresetRecords records{};
    PresetJsonProblem problem;
};

// Reads and validates a document. One nested deeper than PRESET_JSON_MAX_DEPTH is refused
// before it is parsed; a problem quotes a number or a short string, never a whole value. A
// newer version is refused before its fields are looked
// at, with the window's wording; unknown fields are refused (a misspelt name would
// otherwise fall back to a default unnoticed).
JsonPresetResult PresetFromJson(const std::string& text);

}  // namespace midi_pedal
