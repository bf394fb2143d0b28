#pragma once
// Which of a record's stored fields lie outside the range the window offers for them, as a
// person reads them (MIDI Channel 1..16), and what the unit receives for each. A preset file
// or a unit may hold such values: they are said, with what the unit gets in their place.

#include <string>
#include <vector>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

struct FieldOutOfRange {
    const char* label;  // the field's name, untranslated (translate where it is shown)
    long long value;    // as a person reads it
    int low;
    int high;
    // What an upload carries to the unit for the field, as a person reads it: the wire holds
    // one byte of a number, and one of two codes for the wiring.
    long long sent = 0;
    bool parameter = false;  // a slider's, which the window holds within its range
};

// The fields of `held` outside their ranges, each with what the unit receives for it when
// `uploaded` is sent (the settings the window holds for it; `held` itself when it is sent
// as it is).
std::vector<FieldOutOfRange> FieldsOutOfRange(const SensorSettings& held, const SensorSettings& uploaded);
inline std::vector<FieldOutOfRange> FieldsOutOfRange(const SensorSettings& settings)
{
    return FieldsOutOfRange(settings, settings);
}

}  // namespace midi_pedal
