// Preset plaintext layout, decoding of damaged and crafted files, and the whole file path
// (enciphered with the preset key) without the toolkit's streams.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"
#include "core/presets/preset_key.h"
#include "core/presets/xtea.h"

using namespace midi_pedal;

namespace {

using Bytes = std::vector<uint8_t>;

PresetRecord SampleRecord()
{
    // Distinct values in every field, some outside the controls' ranges: they are stored as given.
    return {5, 74, 200, 3, 1, {201, 13, 40, 230, 7, 250, 99, 254}};
}

PresetRandomWords Prefix(uint32_t seed)
{
    PresetRandomWords words{};
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = seed * 2654435761u + static_cast<uint32_t>(i) * 40503u;
    return words;
}

PresetRecords Records(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return records;
}

uint32_t WordAt(const Bytes& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Builds plaintexts by hand, independently of the encoder, for crafted files.
class Plaintext {
public:
    Plaintext& Word(uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
        return *this;
    }
    Plaintext& Byte(uint8_t byte)
    {
        bytes.push_back(byte);
        return *this;
    }
    // Prefix, magic, version, reserved word and count.
    Plaintext& Header(int32_t version, uint8_t count)
    {
        for (int i = 0; i < 16; ++i)
            Word(0xA5A5A5A5u + static_cast<uint32_t>(i));
        return Word(0x42524B01).Word(static_cast<uint32_t>(version)).Word(0xDEADBEEF).Byte(count);
    }
    // One record in file order, its words folded into the running checksum.
    Plaintext& Record(const PresetRecord& r)
    {
        const int32_t words[] = {r.midiChannel, r.midiCC, r.extraSetting, r.midiMessage, r.jackPolarity};
        for (int32_t w : words)
            Checked(static_cast<uint32_t>(w));
        for (int32_t w : r.parameters)
            Checked(static_cast<uint32_t>(w));
        return *this;
    }
    Plaintext& Checksum() { return Word(checksum); }

    Bytes bytes;
    uint32_t checksum = 0x12345678;

private:
    void Checked(uint32_t word)
    {
        checksum ^= word;
        Word(word);
    }
};

DecodedPreset Decode(const Bytes& plaintext)
{
    return DecodePreset(plaintext.data(), plaintext.size());
}

TEST(PresetFormatTest, LayoutOfOneSensor)
{
    const PresetRecord r = SampleRecord();
    const Bytes plain = EncodePreset(Records(r), Prefix(1));
    ASSERT_EQ(plain.size(), 133u);
    EXPECT_EQ(PRESET_FILE_SIZE, 133u);

    const PresetRandomWords prefix = Prefix(1);
    for (size_t i = 0; i < prefix.size(); ++i)
        EXPECT_EQ(WordAt(plain, 4 * i), prefix[i]);
    EXPECT_EQ(Bytes(plain.begin() + 64, plain.begin() + 68), (Bytes{0x01, 0x4B, 0x52, 0x42}));
    EXPECT_EQ(WordAt(plain, 68), 1u);
    EXPECT_EQ(WordAt(plain, 72), 0u);
    EXPECT_EQ(plain[76], 1);

    const uint32_t expected[] = {5, 74, 200, 3, 1, 201, 13, 40, 230, 7, 250, 99, 254};  // extraSetting before midiMessage
    uint32_t checksum = 0x12345678;
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(WordAt(plain, 77 + 4 * i), expected[i]) << "word " << i;
        checksum ^= expected[i];
    }
    EXPECT_EQ(WordAt(plain, 129), checksum);
}

TEST(PresetFormatTest, EveryFieldRoundTrips)
{
    PresetRecord extreme = SampleRecord();
    extreme.midiChannel = -1;
    extreme.extraSetting = INT_MIN;
    extreme.parameters[7] = INT_MAX;
    for (const PresetRecord& r : {SampleRecord(), DefaultPresetRecord(0), extreme}) {
        const DecodedPreset decoded = Decode(EncodePreset(Records(r), Prefix(7)));
        ASSERT_EQ(decoded.status, PresetStatus::ok);
        EXPECT_EQ(decoded.records[0], r);
    }
}

TEST(PresetFormatTest, TwoSavesDifferFromTheFirstByteAndLoadAlike)
{
    const PresetRecords records = Records(SampleRecord());
    const Bytes first = EncipherPreset(EncodePreset(records, Prefix(1)));
    const Bytes second = EncipherPreset(EncodePreset(records, Prefix(2)));
    ASSERT_EQ(first.size(), 133u);
    ASSERT_EQ(second.size(), 133u);
    EXPECT_NE(first[0], second[0]);
    for (const Bytes& file : {first, second}) {
        const DecodedPreset decoded = DecodePresetFile(file.data(), file.size());
        ASSERT_EQ(decoded.status, PresetStatus::ok);
        EXPECT_EQ(decoded.records, records);
    }
}

TEST(PresetFormatTest, RecordCounts)
{
    // No records: the checksum is the seed alone, and every sensor gets the defaults.
    const DecodedPreset none = Decode(Plaintext().Header(1, 0).Checksum().bytes);
    ASSERT_EQ(none.status, PresetStatus::ok);
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        EXPECT_EQ(none.records[s], DefaultPresetRecord(s));
        EXPECT_EQ(none.records[s].midiCC, 11);
        EXPECT_EQ(none.records[s].extraSetting, 9);
    }
    EXPECT_EQ(Decode(Plaintext().Header(1, 0).Word(0).bytes).status, PresetStatus::corrupt);

    // Two records: the first is applied, the second only counts in the checksum.
    PresetRecord second = SampleRecord();
    second.midiCC = 1;
    second.parameters[0] = 3;
    Plaintext two;
    two.Header(1, 2).Record(SampleRecord()).Record(second).Checksum();
    const DecodedPreset both = Decode(two.bytes);
    ASSERT_EQ(both.status, PresetStatus::ok);
    EXPECT_EQ(both.records[0], SampleRecord());

    Plaintext firstOnly;
    firstOnly.Header(1, 2).Record(SampleRecord());
    const uint32_t checksumOfFirst = firstOnly.checksum;
    firstOnly.Record(second).Word(checksumOfFirst);
    EXPECT_EQ(Decode(firstOnly.bytes).status, PresetStatus::corrupt);

    // The largest count the byte allows, and a count promising more records than the file has.
    Plaintext many;
    many.Header(1, 255);
    for (int i = 0; i < 255; ++i)
        many.Record(i == 0 ? SampleRecord() : second);
    many.Checksum();
    ASSERT_EQ(many.bytes.size(), PRESET_MAX_SIZE);
    const DecodedPreset full = Decode(many.bytes);
    ASSERT_EQ(full.status, PresetStatus::ok);
    EXPECT_EQ(full.records[0], SampleRecord());
    EXPECT_EQ(Decode(Bytes(many.bytes.begin(), many.bytes.end() - 1)).status, PresetStatus::corrupt);
    EXPECT_EQ(Decode(Plaintext().Header(1, 255).Record(SampleRecord()).Checksum().bytes).status,
              PresetStatus::corrupt);
}

TEST(PresetFormatTest, Versions)
{
    struct Case {
        int32_t version;
        PresetStatus status;
    };
    const Case cases[] = {
        {1, PresetStatus::ok},           {0, PresetStatus::ok},
        {-1, PresetStatus::ok},          {INT_MIN, PresetStatus::ok},
        {2, PresetStatus::newerVersion}, {INT_MAX, PresetStatus::newerVersion},
    };
    for (const Case& c : cases) {
        const DecodedPreset decoded = Decode(Plaintext().Header(c.version, 1).Record(SampleRecord()).Checksum().bytes);
        EXPECT_EQ(decoded.status, c.status) << "version " << c.version;
        if (c.status == PresetStatus::ok) {
            EXPECT_EQ(decoded.records[0], SampleRecord());
        }
    }
    // The version is judged before the records: a newer file is reported as such even when
    // what follows would not load here.
    EXPECT_EQ(Decode(Plaintext().Header(2, 1).bytes).status, PresetStatus::newerVersion);
}

TEST(PresetFormatTest, WrongMagicOrChecksum)
{
    Bytes plain = EncodePreset(Records(SampleRecord()), Prefix(3));
    Bytes badMagic = plain;
    badMagic[67] = 0x43;
    EXPECT_EQ(Decode(badMagic).status, PresetStatus::corrupt);
    Bytes badRecord = plain;
    badRecord[100] ^= 1;
    EXPECT_EQ(Decode(badRecord).status, PresetStatus::corrupt);
    Bytes badChecksum = plain;
    badChecksum[132] ^= 0x80;
    EXPECT_EQ(Decode(badChecksum).status, PresetStatus::corrupt);
    Bytes reserved = plain;
    reserved[73] = 0x77;  // read and ignored
    EXPECT_EQ(Decode(reserved).status, PresetStatus::ok);
}

TEST(PresetFormatTest, ShortAndOversizedFiles)
{
    const Bytes file = EncipherPreset(EncodePreset(Records(SampleRecord()), Prefix(4)));
    EXPECT_EQ(DecodePresetFile(nullptr, 0).status, PresetStatus::corrupt);
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_EQ(DecodePresetFile(file.data(), size).status, PresetStatus::corrupt) << "size " << size;

    // What follows the checksum is never read; a large file deciphers only what can matter.
    Bytes longer = file;
    longer.resize(1 << 20, 0xEE);
    const DecodedPreset decoded = DecodePresetFile(longer.data(), longer.size());
    EXPECT_EQ(decoded.status, PresetStatus::ok);
    EXPECT_EQ(decoded.records[0], SampleRecord());
    EXPECT_EQ(DecipherPreset(longer.data(), longer.size()).size(), PRESET_MAX_SIZE);
}

// One changed byte of the file damages that plaintext byte and the next block. Damage that
// stays within bytes 0..63 hits only the skipped prefix; from byte 56 on it reaches the magic,
// and from byte 64 on it always reaches a checked field.
TEST(PresetFormatTest, SingleByteChangesOfTheFile)
{
    const PresetRecords records = Records(SampleRecord());
    const Bytes file = EncipherPreset(EncodePreset(records, Prefix(5)));
    for (size_t at = 0; at < file.size(); ++at) {
        for (uint8_t change : {0x01, 0x02, 0x80, 0xFF}) {
            Bytes damaged = file;
            damaged[at] ^= change;
            const DecodedPreset decoded = DecodePresetFile(damaged.data(), damaged.size());
            SCOPED_TRACE(testing::Message() << "byte " << at << " xor " << int(change));
            if (at < 56) {
                ASSERT_EQ(decoded.status, PresetStatus::ok);
                EXPECT_EQ(decoded.records, records);
            } else if (at >= 68 && at < 72) {
                // The version word itself: the plaintext byte changes by the same bits.
                const int32_t version = static_cast<int32_t>(1u ^ (uint32_t{change} << (8 * (at - 68))));
                EXPECT_EQ(decoded.status, version > 1 ? PresetStatus::newerVersion : PresetStatus::corrupt);
            } else {
                EXPECT_EQ(decoded.status, PresetStatus::corrupt);
            }
        }
    }
}

// The cipher keeps its state across calls, so a file written in pieces is the same file.
TEST(PresetFormatTest, WritingInChunksGivesTheSameFile)
{
    const Bytes plain = EncodePreset(Records(SampleRecord()), Prefix(6));
    const Bytes whole = EncipherPreset(plain);
    for (size_t chunk : {1u, 4u, 7u, 133u}) {
        Bytes file = plain;
        XteaCfb cipher(presetKey.data(), presetInitVector.data());
        for (size_t at = 0; at < file.size(); at += chunk)
            cipher.Encipher(file.data() + at, std::min(chunk, file.size() - at));
        EXPECT_EQ(file, whole) << "chunks of " << chunk;
    }
}

}  // namespace
