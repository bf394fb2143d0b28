#pragma once
// A preset unlike the unit's factory settings, for the tests that start the real program
// with a preset on its command line: loading it is an edit the unit must get.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"

using namespace midi_pedal;

// The first sensor's Bending in the preset; the factory's is another.
constexpr int LOUD_BENDING = 200;

inline void WriteLoudPreset(const std::string& path)
{
    PresetRecords records{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        records[s] = DefaultPresetRecord(s);
    records[0].parameters[PARAM_BENDING] = LOUD_BENDING;
    const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
