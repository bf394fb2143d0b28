#pragma once
// The read-back of a sensor's stored settings from the unit, as plain functions.

namespace midi_pedal {

struct DeviceChannel;
struct SensorSettings;

// Reads the eight parameters into the record. A reply that does not echo the question
// gives that parameter its default; a failed exchange throws Error.
void ReadParameters(DeviceChannel& channel, int sensor, SensorSettings& settings);

// Reads the MIDI fields into the record; a failed exchange leaves them as they were.
// Returns whether they were read.
bool ReadMidiSettings(DeviceChannel& channel, int sensor, SensorSettings& settings);

}  // namespace midi_pedal
