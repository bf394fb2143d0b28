// Fuzzes the preset loader's whole path: file bytes, deciphered, decoded.
//
// Random ciphertext almost never deciphers to the magic number, so each input is used twice:
// once as the file itself, and once as the plaintext a file would decipher to (enciphered
// first, then loaded). The second use lets the fuzzer reach every branch of the decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"

using namespace midi_pedal;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input as a file.
    DecodePresetFile(data, size);

    // The input as the plaintext of a file.
    const std::vector<uint8_t> plaintext(data, data + size);
    const std::vector<uint8_t> file = EncipherPreset(plaintext);
    Check(file.size() == size);
    const DecodedPreset fromFile = DecodePresetFile(file.data(), file.size());
    const DecodedPreset direct = DecodePreset(data, size);
    Check(fromFile.status == direct.status);

    if (direct.status == PresetStatus::ok) {
        Check(fromFile.records == direct.records);
        // What loads saves again and loads the same.
        const std::vector<uint8_t> saved = EncodePreset(direct.records, PresetRandomWords{});
        Check(saved.size() == PRESET_FILE_SIZE);
        const DecodedPreset again = DecodePreset(saved.data(), saved.size());
        Check(again.status == PresetStatus::ok && again.records == direct.records);
    }
    return 0;
}
