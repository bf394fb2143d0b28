#pragma once
// Preset files as brk-pedal reads and writes them: enciphered .mxs files, or JSON presets
// when the name ends in ".json". Failures throw CommandFailure naming the file. The bytes
// go through the window's own reader and writer (core/presets/preset_file.h, atomic_file.h).

#include <string>

#include "core/unit/sensor_settings.h"
#include "core/presets/preset_format.h"
#include "core/presets/preset_library.h"  // IsJsonPresetName

namespace midi_pedal {

// The records of a .mxs file, or of a JSON preset when the name ends in ".json".
PresetRecords ReadPresetFile(const std::string& path);

// Refuses records with a field outside what the window can show and the unit accepts,
// naming the file and the first such field, as a JSON preset's reading does.
void RefuseValuesOutOfRange(const std::string& path, const PresetRecords& records);

// The records of a JSON preset, whatever the file's name.
PresetRecords ReadJsonPresetFile(const std::string& path);

// The records as a preset document: JSON text, or a whole enciphered .mxs file with a
// fresh random prefix.
std::string PresetDocument(const PresetRecords& records, bool json);

// Writes the records atomically, as JSON when the name ends in ".json", otherwise as .mxs.
// What is at the name must be a writable regular file, or nothing.
void WritePresetFile(const std::string& path, const PresetRecords& records);

// The records as the window would send them: defaults, the record's fields, and the curve
// and coefficients computed from the parameters.
SensorArray SettingsForUpload(const PresetRecords& records);

// The stored fields of settings read back from the unit, as preset records.
PresetRecords RecordsFromSettings(const SensorArray& settings);

}  // namespace midi_pedal
