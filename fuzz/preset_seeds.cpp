// Writes seed inputs for the preset decoder fuzzer into the directory given as argument:
// plaintexts of a valid preset, of other record counts and versions, and one enciphered file.
#include <cstdio>
#include <string>
#include <vector>

#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"

using namespace midi_pedal;

namespace {

using Bytes = std::vector<uint8_t>;

// True only if the whole file reached the disk layer. The directory must already exist, since
// fopen creates the file but no folders.
bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty seed passes too: fwrite returns 0, which equals its size.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its own result
    // counts because buffered bytes may fail only when flushed.
    return std::fclose(file) == 0 && ok;
}

// The plaintext of a preset with `count` copies of the default record and the given version.
Bytes Plaintext(uint8_t count, int32_t version)
{
    Bytes plain = EncodePreset(PresetRecords{DefaultPresetRecord(0)}, PresetRandomWords{});
    // Keeps the encoder's header and drops its records and checksum, which are rebuilt below for
    // `count` records.
    plain.resize(PRESET_RECORDS_OFFSET);
    plain[PRESET_COUNT_OFFSET] = count;
    // Least significant byte first: version 1 becomes 01 00 00 00.
    for (int i = 0; i < 4; ++i)
        plain[PRESET_VERSION_OFFSET + i] = static_cast<uint8_t>(static_cast<uint32_t>(version) >> (8 * i));

    // The checksum is the seed XORed with each record word. Two identical records cancel out, so
    // counts 0 and 2 both end with the seed itself.
    uint32_t checksum = PRESET_CHECKSUM_SEED;
    const Bytes record(EncodePreset(PresetRecords{DefaultPresetRecord(0)}, PresetRandomWords{}));
    for (int r = 0; r < count; ++r) {
        for (size_t i = 0; i < 4 * PRESET_RECORD_WORDS; ++i)
            plain.push_back(record[PRESET_RECORDS_OFFSET + i]);
        for (size_t w = 0; w < PRESET_RECORD_WORDS; ++w) {
            const size_t at = PRESET_RECORDS_OFFSET + 4 * w;
            // Widened before shifting, as a byte of 0x80 or more shifted by 24 would overflow an
            // int.
            checksum ^= static_cast<uint32_t>(record[at]) | static_cast<uint32_t>(record[at + 1]) << 8 |
                        static_cast<uint32_t>(record[at + 2]) << 16 | static_cast<uint32_t>(record[at + 3]) << 24;
        }
    }
    for (int i = 0; i < 4; ++i)
        plain.push_back(static_cast<uint8_t>(checksum >> (8 * i)));
    return plain;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const Bytes valid = Plaintext(1, PRESET_FORMAT_VERSION);
    // The first failed write skips the remaining seeds and makes the exit code 1.
    const bool ok = WriteFile(dir + "/valid-plaintext", valid) &&
                    WriteFile(dir + "/valid-file", EncipherPreset(valid)) &&
                    WriteFile(dir + "/no-records", Plaintext(0, PRESET_FORMAT_VERSION)) &&
                    WriteFile(dir + "/two-records", Plaintext(2, PRESET_FORMAT_VERSION)) &&
                    WriteFile(dir + "/version-0", Plaintext(1, 0)) &&
                    WriteFile(dir + "/newer-version", Plaintext(1, PRESET_FORMAT_VERSION + 1)) &&
                    WriteFile(dir + "/empty", {});
    return ok ? 0 : 1;
}
