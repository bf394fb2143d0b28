#pragma once
// Which of a record's stored fields lie outside the range the window offers for them, as a
// person reads them (MIDI Channel 1..16). A preset file or a unit may hold such values: they
// are kept and sent as they are, but said.

#include <string>
#include <vector>

#include "core/unit/sensor_settings.h"

struct FieldOutOfRange {
    const char* label;  // the field's name, untranslated (translate where it is shown)
    long long value;    // as a person reads it
    int low;
    int high;
};

std::vector<FieldOutOfRange> FieldsOutOfRange(const SensorSettings& settings);
