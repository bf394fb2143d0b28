#pragma once
// The cipher settings of preset files. Every build uses these same values, so a preset
// saved by one installation loads in any other. The cipher keeps casual editors out of
// the files; it is no protection against a determined attacker (the key ships with the program).

#include <array>
#include <cstdint>

#include "core/presets/xtea.h"

namespace midi_pedal {

constexpr std::array<uint32_t, XTEA_KEY_WORDS> presetKey = {0x3A6F1C27, 0xD58E4B90, 0x07C2E9F1, 0x9B5D3468};

constexpr std::array<uint8_t, XTEA_BLOCK_SIZE> presetInitVector = {0x51, 0xE3, 0x0C, 0x9A, 0x76, 0x2F, 0xB8, 0x44};

}  // namespace midi_pedal
