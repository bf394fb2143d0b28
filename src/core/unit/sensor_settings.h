#pragma once
// The configuration of one sensor input, as the unit is configured with it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace midi_pedal {

// This build handles one sensor (the pedal); every per-sensor loop runs below it.
constexpr int SENSOR_COUNT = 1;

// Number of sensitivity parameters, in slider order.
constexpr int PARAMETER_COUNT = 8;

// Largest value of a sensitivity parameter (the slider range is 0..254).
constexpr int PARAMETER_MAX = 254;

constexpr std::array<int32_t, PARAMETER_COUNT> DEFAULT_SENSITIVITY = {127, 127, 0, 254, 0, 254, 0, 0};
constexpr std::array<int32_t, SENSOR_COUNT> DEFAULT_CONTROLLER = {11};

constexpr int32_t DEFAULT_EXTRA_SETTING = 9;

// Indices of the sensitivity parameters (also the wire index of ReadParameter/WriteParameter).
enum ParameterIndex : int {
    PARAM_BENDING = 0,
    PARAM_SYMMETRY,
    PARAM_SENSOR_MIN,
    PARAM_SENSOR_MAX,
    PARAM_MIDI_MIN,
    PARAM_MIDI_MAX,
    PARAM_ATTACK_FILTER,
    PARAM_DECAY_FILTER,
};

// The sensitivity parameters, in slider order (also the order the wire and the preset
// file use), with a named accessor for each.
struct SensitivityParameters {
    std::array<int32_t, PARAMETER_COUNT> values{};

    int32_t& operator[](int index) { return values[static_cast<std::size_t>(index)]; }
    int32_t operator[](int index) const { return values[static_cast<std::size_t>(index)]; }

    int32_t bending() const { return values[PARAM_BENDING]; }
    int32_t symmetry() const { return values[PARAM_SYMMETRY]; }
    int32_t sensorMin() const { return values[PARAM_SENSOR_MIN]; }
    int32_t sensorMax() const { return values[PARAM_SENSOR_MAX]; }
    int32_t midiMin() const { return values[PARAM_MIDI_MIN]; }
    int32_t midiMax() const { return values[PARAM_MIDI_MAX]; }
    int32_t attackFilter() const { return values[PARAM_ATTACK_FILTER]; }
    int32_t decayFilter() const { return values[PARAM_DECAY_FILTER]; }

    bool operator==(const SensitivityParameters& other) const { return values == other.values; }
    bool operator!=(const SensitivityParameters& other) const { return values != other.values; }
};

constexpr int CURVE_POINTS = 128;

struct SensorSettings {
    SensitivityParameters parameters{};

    int32_t midiChannel = 0;   // MIDI channel minus one, 0..15
    int32_t midiCC = 0;        // controller number, 0..127
    int32_t midiMessage = 0;   // 0 CC, 1 Aftertouch, 2..4 pitch bend kinds
    int32_t extraSetting = DEFAULT_EXTRA_SETTING;  // unit setting without a control
    int32_t jackPolarity = 0;  // 0 tip=wiper, 1 tip=supply

    std::array<int32_t, CURVE_POINTS> curveTable{};
    int32_t attackCoefficient = 0;
    int32_t decayCoefficient = 0;

    bool active = false;
};

// The record as the window holds it right after construction: defaults, active. The one
// place the defaults are spelled out; the preset format's defaults come from here too.
inline SensorSettings DefaultSensorSettings(int sensor)
{
    SensorSettings s;
    s.parameters.values = DEFAULT_SENSITIVITY;
    s.midiChannel = 0;
    s.midiCC = DEFAULT_CONTROLLER[static_cast<std::size_t>(sensor)];
    s.midiMessage = 0;
    s.extraSetting = DEFAULT_EXTRA_SETTING;
    s.jackPolarity = 0;
    s.active = true;
    return s;
}

// Whether two records agree on what the user sets and the unit stores: the eight
// parameters and the MIDI fields (the derived curve and coefficients are left out).
inline bool SameStoredFields(const SensorSettings& a, const SensorSettings& b)
{
    return a.parameters == b.parameters && a.midiChannel == b.midiChannel && a.midiCC == b.midiCC &&
           a.midiMessage == b.midiMessage && a.extraSetting == b.extraSetting && a.jackPolarity == b.jackPolarity;
}

// Copies what the user sets and the unit stores (parameters and MIDI fields) from one
// record to another, leaving the derived fields and the active flag.
inline void CopyStoredFields(const SensorSettings& from, SensorSettings& to)
{
    to.parameters = from.parameters;
    to.midiChannel = from.midiChannel;
    to.midiCC = from.midiCC;
    to.midiMessage = from.midiMessage;
    to.extraSetting = from.extraSetting;
    to.jackPolarity = from.jackPolarity;
}

// Every sensor's record, indexed by sensor.
using SensorArray = std::array<SensorSettings, SENSOR_COUNT>;

// Whether any sensor the first array handles differs from the second in its stored fields.
inline bool AnyStoredFieldDiffers(const SensorArray& a, const SensorArray& b)
{
    for (std::size_t s = 0; s < a.size(); ++s)
        if (a[s].active && !SameStoredFields(a[s], b[s]))
            return true;
    return false;
}

}  // namespace midi_pedal
