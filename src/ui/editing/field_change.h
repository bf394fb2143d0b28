#pragma once
// One field of one sensor changed by a control: what the sensor page reports and the edit
// state applies. Toolkit-free, so that the edit state's rules are written in terms of the
// settings, not of the controls that set them.

#include <cstdint>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// The fields a control sets: the sensitivity parameters by their index (ParameterIndex,
// 0..PARAMETER_COUNT-1), then the MIDI assignment and the jack's polarity.
enum class SensorField : int {
    midiChannel = PARAMETER_COUNT,
    midiMessage,
    midiCC,
    jackPolarity,
};

inline SensorField ParameterField(int parameter) { return static_cast<SensorField>(parameter); }
// The parameter index of a field, or -1 for a list's field.
inline int ParameterOf(SensorField field)
{
    const int index = static_cast<int>(field);
    return index >= 0 && index < PARAMETER_COUNT ? index : -1;
}

// The value of a field in a record.
inline int32_t FieldOf(const SensorSettings& record, SensorField field)
{
    switch (field) {
    case SensorField::midiChannel: return record.midiChannel;
    case SensorField::midiMessage: return record.midiMessage;
    case SensorField::midiCC: return record.midiCC;
    case SensorField::jackPolarity: return record.jackPolarity;
    }
    return record.parameters[static_cast<int>(field)];
}

inline void SetField(SensorSettings& record, SensorField field, int32_t value)
{
    switch (field) {
    case SensorField::midiChannel: record.midiChannel = value; return;
    case SensorField::midiMessage: record.midiMessage = value; return;
    case SensorField::midiCC: record.midiCC = value; return;
    case SensorField::jackPolarity: record.jackPolarity = value; return;
    }
    record.parameters[static_cast<int>(field)] = value;
}

struct FieldChange {
    int sensor = 0;
    SensorField field = SensorField::midiChannel;
    int32_t value = 0;
};

}  // namespace midi_pedal
