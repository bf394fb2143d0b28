/*
 * Puts a cipher pass around the preset codec: input is copied and the copy transformed in place,
 * so the caller's bytes stay unchanged.
 */
#include "core/presets/preset_cipher.h"

#include <algorithm>

#include "core/presets/preset_key.h"
#include "core/presets/xtea.h"

namespace midi_pedal {

std::vector<uint8_t> EncipherPreset(const std::vector<uint8_t>& plaintext)
{
    std::vector<uint8_t> file(plaintext);
    XteaCfb cipher(presetKey.data(), presetInitVector.data());
    cipher.Encipher(file.data(), file.size());
    return file;
}

std::vector<uint8_t> DecipherPreset(const uint8_t* data, size_t size)
{
    // The cap is 13341 bytes: 77 before the records, 255 records of 52, and a 4-byte checksum.
    std::vector<uint8_t> plaintext(data, data + std::min(size, PRESET_MAX_SIZE));
    XteaCfb cipher(presetKey.data(), presetInitVector.data());
    cipher.Decipher(plaintext.data(), plaintext.size());
    return plaintext;
}

DecodedPreset DecodePresetFile(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> plaintext = DecipherPreset(data, size);
    return DecodePreset(plaintext.data(), plaintext.size());
}

}  // namespace midi_pedal
