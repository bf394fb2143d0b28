#pragma once
// Layout of a preset's plaintext: a random prefix, magic, version, the sensor records
// and a checksum, all little-endian. Encoding and bounded decoding, without the toolkit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

constexpr uint32_t PRESET_MAGIC = 0x42524B01;  // "BRK", then 1; stored as 01 4B 52 42
constexpr int32_t PRESET_FORMAT_VERSION = 1;
constexpr uint32_t PRESET_CHECKSUM_SEED = 0x12345678;

constexpr size_t PRESET_RANDOM_WORDS = 16;  // prefix the loader skips
constexpr size_t PRESET_RECORD_WORDS = 13;  // five MIDI/jack words, eight parameters
constexpr size_t PRESET_MAX_RECORDS = 255;  // the record count is one byte

// Offsets of the header fields in the plaintext.
constexpr size_t PRESET_MAGIC_OFFSET = 4 * PRESET_RANDOM_WORDS;
constexpr size_t PRESET_VERSION_OFFSET = PRESET_MAGIC_OFFSET + 4;
constexpr size_t PRESET_COUNT_OFFSET = PRESET_VERSION_OFFSET + 8;  // after version and reserved word
constexpr size_t PRESET_RECORDS_OFFSET = PRESET_COUNT_OFFSET + 1;

// Plaintext (and file) size for a given record count.
constexpr size_t PresetSize(size_t records)
{
    return PRESET_RECORDS_OFFSET + 4 * PRESET_RECORD_WORDS * records + 4;
}
constexpr size_t PRESET_FILE_SIZE = PresetSize(SENSOR_COUNT);
constexpr size_t PRESET_MAX_SIZE = PresetSize(PRESET_MAX_RECORDS);  // no decoder reads further
static_assert(SENSOR_COUNT <= static_cast<int>(PRESET_MAX_RECORDS), "the record count is one byte");

// One sensor's stored fields. The file holds them in this order; note that extraSetting
// comes before midiMessage. The parameters are the slider positions, in slider order.
struct PresetRecord {
    int32_t midiChannel;
    int32_t midiCC;
    int32_t extraSetting;
    int32_t midiMessage;
    int32_t jackPolarity;
    std::array<int32_t, PARAMETER_COUNT> parameters;

    bool operator==(const PresetRecord& other) const;
    bool operator!=(const PresetRecord& other) const { return !(*this == other); }
};

using PresetRecords = std::array<PresetRecord, SENSOR_COUNT>;
using PresetRandomWords = std::array<uint32_t, PRESET_RANDOM_WORDS>;

// What a sensor gets when a file has no record for it: the window's defaults.
PresetRecord DefaultPresetRecord(int sensor);

// The one conversion between the window's records and the file's: the stored fields only.
PresetRecord RecordFromSettings(const SensorSettings& settings);
void ApplyRecordToSettings(const PresetRecord& record, SensorSettings& settings);

// The plaintext of a preset holding every sensor's record (PRESET_FILE_SIZE bytes).
std::vector<uint8_t> EncodePreset(const PresetRecords& records, const PresetRandomWords& prefix);

enum class PresetStatus {
    ok,            // records are to be applied
    corrupt,       // short, wrong magic or wrong checksum
    newerVersion,  // a version above PRESET_FORMAT_VERSION
};

// Outcome of decoding: with ok, one record per sensor, taken from the file or, for sensors
// the file has no record for, the defaults. Otherwise the records are meaningless and
// nothing may be applied.
struct DecodedPreset {
    PresetStatus status = PresetStatus::corrupt;
    PresetRecords records{};
};

// Decodes a plaintext of any size; reads nothing outside [data, data + size). Bytes beyond
// the checksum are ignored; records beyond SENSOR_COUNT count in the checksum only.
DecodedPreset DecodePreset(const uint8_t* data, size_t size);

}  // namespace midi_pedal
