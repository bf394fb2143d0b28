#pragma once
// A whole preset file in memory: the plaintext enciphered with the preset key and back,
// without the toolkit's streams (same bytes as the stream filters produce).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/presets/preset_format.h"

namespace midi_pedal {

// The file contents for a plaintext: same length, enciphered with presetKey/presetInitVector.
std::vector<uint8_t> EncipherPreset(const std::vector<uint8_t>& plaintext);

// The plaintext of a file, deciphered; at most PRESET_MAX_SIZE bytes, which is all any
// decoder reads.
std::vector<uint8_t> DecipherPreset(const uint8_t* data, size_t size);

// Deciphers and decodes a file's contents.
DecodedPreset DecodePresetFile(const uint8_t* data, size_t size);

}  // namespace midi_pedal
