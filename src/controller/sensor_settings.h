#pragma once
// The configuration of one sensor input, as the unit is configured with it.

#include <array>
#include <cstdint>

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

// The sensitivity parameters as one block, in slider order; the curve computation
// reads the first six of them in this order.
struct SensitivityParameters {
    int32_t bending;
    int32_t symmetry;
    int32_t sensorMin;
    int32_t sensorMax;
    int32_t midiMin;
    int32_t midiMax;
    int32_t attackFilter;
    int32_t decayFilter;

    int32_t& operator[](int index) { return (&bending)[index]; }
    int32_t operator[](int index) const { return (&bending)[index]; }
};
static_assert(sizeof(SensitivityParameters) == PARAMETER_COUNT * sizeof(int32_t),
              "parameters must be one contiguous block");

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

// The record as the window holds it right after construction: defaults, active.
inline SensorSettings DefaultSensorSettings(int sensor)
{
    SensorSettings s;
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        s.parameters[k] = DEFAULT_SENSITIVITY[k];
    s.midiChannel = 0;
    s.midiCC = DEFAULT_CONTROLLER[sensor];
    s.midiMessage = 0;
    s.extraSetting = DEFAULT_EXTRA_SETTING;
    s.jackPolarity = 0;
    s.active = true;
    return s;
}
