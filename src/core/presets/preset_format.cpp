/*
 * Turns sensor records into a plaintext and back. Encoding converts each record to a word array,
 * writes the words and folds them into an XOR checksum; decoding reads them through a
 * bounds-checked cursor, recomputes the checksum and builds records only once it matches. The two
 * word conversions must mirror each other, since they alone fix the field order.
 */
#include "core/presets/preset_format.h"

namespace midi_pedal {

namespace {

// Appends little-endian words and bytes to a plaintext.
class PlaintextWriter final {
public:
    explicit PlaintextWriter(std::vector<uint8_t>& out) : out(out) {}

    void Word(uint32_t word)
    {
        // Lowest byte first whatever the host's byte order: 0x12345678 goes out as 78 56 34 12.
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(word >> shift));
    }
    void Byte(uint8_t byte) { out.push_back(byte); }

private:
    std::vector<uint8_t>& out;
};

// Reads little-endian words and bytes from a plaintext, refusing to pass its end.
class PlaintextReader final {
public:
    PlaintextReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool Word(uint32_t& word)
    {
        // pos never exceeds size, so this subtraction cannot wrap, whereas a sum such as pos +
        // count could. A refused read leaves pos where it was.
        if (size - pos < 4)
            return false;
        word = static_cast<uint32_t>(data[pos]) | static_cast<uint32_t>(data[pos + 1]) << 8 |
               static_cast<uint32_t>(data[pos + 2]) << 16 | static_cast<uint32_t>(data[pos + 3]) << 24;
        pos += 4;
        return true;
    }
    bool Byte(uint8_t& byte)
    {
        if (pos >= size)
            return false;
        byte = data[pos++];
        return true;
    }
    bool Skip(size_t count)
    {
        if (size - pos < count)
            return false;
        pos += count;
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

std::array<int32_t, PRESET_RECORD_WORDS> RecordWords(const PresetRecord& record)
{
    std::array<int32_t, PRESET_RECORD_WORDS> words{record.midiChannel, record.midiCC, record.extraSetting,
                                                   record.midiMessage, record.jackPolarity};
    // Parameters follow the five fixed words: parameter 0 is word 5 and parameter 7 is word 12.
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        words[5 + k] = record.parameters[k];
    return words;
}

PresetRecord RecordFromWords(const uint32_t* words)
{
    PresetRecord record{};
    record.midiChannel = static_cast<int32_t>(words[0]);
    record.midiCC = static_cast<int32_t>(words[1]);
    record.extraSetting = static_cast<int32_t>(words[2]);
    record.midiMessage = static_cast<int32_t>(words[3]);
    record.jackPolarity = static_cast<int32_t>(words[4]);
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        record.parameters[k] = static_cast<int32_t>(words[5 + k]);
    return record;
}

}  // namespace

bool PresetRecord::operator==(const PresetRecord& other) const
{
    return RecordWords(*this) == RecordWords(other);
}

PresetRecord DefaultPresetRecord(int sensor)
{
    return RecordFromSettings(DefaultSensorSettings(sensor));
}

PresetRecord RecordFromSettings(const SensorSettings& settings)
{
    // Positional, so the order must match the struct's declaration: two swapped int32_t members
    // would still compile.
    return PresetRecord{settings.midiChannel,  settings.midiCC,       settings.extraSetting,
                        settings.midiMessage,  settings.jackPolarity, settings.parameters.values};
}

void ApplyRecordToSettings(const PresetRecord& record, SensorSettings& settings)
{
    settings.midiChannel = record.midiChannel;
    settings.midiCC = record.midiCC;
    settings.extraSetting = record.extraSetting;
    settings.midiMessage = record.midiMessage;
    settings.jackPolarity = record.jackPolarity;
    settings.parameters.values = record.parameters;
}

std::vector<uint8_t> EncodePreset(const PresetRecords& records, const PresetRandomWords& prefix)
{
    std::vector<uint8_t> plaintext;
    // For one sensor that is 133 bytes: 64 prefix, 12 header, 1 count, 52 record and 4 checksum.
    plaintext.reserve(PRESET_FILE_SIZE);
    PlaintextWriter out(plaintext);

    for (uint32_t word : prefix)
        out.Word(word);
    out.Word(PRESET_MAGIC);
    out.Word(static_cast<uint32_t>(PRESET_FORMAT_VERSION));
    out.Word(0);  // reserved
    out.Byte(static_cast<uint8_t>(SENSOR_COUNT));

    // Covers the record words only; the prefix, header and count stay outside it.
    uint32_t checksum = PRESET_CHECKSUM_SEED;
    for (const PresetRecord& record : records) {
        for (int32_t word : RecordWords(record)) {
            out.Word(static_cast<uint32_t>(word));
            checksum ^= static_cast<uint32_t>(word);
        }
    }
    out.Word(checksum);
    return plaintext;
}

DecodedPreset DecodePreset(const uint8_t* data, size_t size)
{
    DecodedPreset result;  // corrupt until proven otherwise
    PlaintextReader in(data, size);

    uint32_t magic = 0;
    if (!in.Skip(4 * PRESET_RANDOM_WORDS) || !in.Word(magic) || magic != PRESET_MAGIC)
        return result;

    // Older versions (0 and negative ones included) share this layout.
    uint32_t version = 0;
    if (!in.Word(version))
        return result;
    // Compared as signed: 0xFFFFFFFF is -1 and passes as older, while 2 is refused. Returning
    // before the records are read lets a newer version lay them out differently.
    if (static_cast<int32_t>(version) > PRESET_FORMAT_VERSION) {
        result.status = PresetStatus::newerVersion;
        return result;
    }

    uint32_t reserved = 0;
    uint8_t count = 0;
    // The reserved word is read only to move past it; any value is accepted.
    if (!in.Word(reserved) || !in.Byte(count))
        return result;

    // Every record counts in the checksum; only those of sensors this build has are kept,
    // and none is used before the checksum has passed.
    std::array<uint32_t, PRESET_RECORD_WORDS * SENSOR_COUNT> kept{};
    // At most 255 * 13 = 3315 words, and a file that ends sooner fails at the read below.
    const size_t wordCount = PRESET_RECORD_WORDS * count;
    uint32_t checksum = PRESET_CHECKSUM_SEED;
    for (size_t i = 0; i < wordCount; ++i) {
        uint32_t word = 0;
        if (!in.Word(word))
            return result;
        // With one sensor, words 0 to 12 are stored and word 13 onwards only feeds the checksum.
        if (i < kept.size())
            kept[i] = word;
        checksum ^= word;
    }
    uint32_t stored = 0;
    if (!in.Word(stored) || stored != checksum)
        return result;

    for (int s = 0; s < SENSOR_COUNT; ++s) {
        // A count of 0 is valid when the stored checksum equals the seed; every sensor then gets
        // its defaults.
        result.records[s] = static_cast<size_t>(s) < count ? RecordFromWords(&kept[PRESET_RECORD_WORDS * s])
                                                           : DefaultPresetRecord(s);
    }
    result.status = PresetStatus::ok;
    return result;
}

}  // namespace midi_pedal
