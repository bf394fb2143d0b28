/*
 * Runs XTEA in the enciphering direction only and turns it into a byte-wise stream. The register
 * is enciphered anew every eight bytes, and its bytes are XORed into the data. Both directions
 * make the same two calls for each byte, NextKeystreamByte and then Feedback, which moves the
 * position they share. That position outlives a call, so one object serves one direction of one
 * stream.
 */
#include "core/presets/xtea.h"

#include <cstring>

namespace midi_pedal {

namespace {

constexpr uint32_t XTEA_DELTA = 0x9E3779B9;
constexpr int XTEA_CYCLES = 32;

uint32_t LoadLittleEndian(const uint8_t* bytes)
{
    // The casts come before the shifts because a byte promotes to int, where 0x80 << 24 would not
    // fit.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void StoreLittleEndian(uint32_t word, uint8_t* bytes)
{
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
    bytes[2] = static_cast<uint8_t>(word >> 16);
    bytes[3] = static_cast<uint8_t>(word >> 24);
}

}  // namespace

void xteaEncipher(const uint32_t key[XTEA_KEY_WORDS], uint8_t block[XTEA_BLOCK_SIZE])
{
    uint32_t v0 = LoadLittleEndian(block);
    uint32_t v1 = LoadLittleEndian(block + 4);
    uint32_t sum = 0;
    for (int cycle = 0; cycle < XTEA_CYCLES; ++cycle) {
        // The sum steps between the halves, so each picks its own key word: the first cycle uses
        // key[0], then key[3].
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        sum += XTEA_DELTA;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    }
    StoreLittleEndian(v0, block);
    StoreLittleEndian(v1, block + 4);
}

XteaCfb::XteaCfb(const uint32_t keyWords[XTEA_KEY_WORDS], const uint8_t initVector[XTEA_BLOCK_SIZE])
{
    std::memcpy(key, keyWords, sizeof key);
    std::memcpy(shiftRegister, initVector, sizeof shiftRegister);
}

uint8_t XteaCfb::NextKeystreamByte()
{
    if (blockPos == 0)
        xteaEncipher(key, shiftRegister);
    return shiftRegister[blockPos];
}

void XteaCfb::Feedback(uint8_t cipher)
{
    shiftRegister[blockPos] = cipher;
    if (++blockPos == XTEA_BLOCK_SIZE)
        blockPos = 0;
}

uint8_t XteaCfb::EncipherByte(uint8_t plain)
{
    const uint8_t cipher = NextKeystreamByte() ^ plain;
    Feedback(cipher);
    return cipher;
}

uint8_t XteaCfb::DecipherByte(uint8_t cipher)
{
    const uint8_t plain = NextKeystreamByte() ^ cipher;
    // The register takes the ciphertext, not the plaintext, to stay in step with the enciphering
    // side.
    Feedback(cipher);
    return plain;
}

void XteaCfb::Encipher(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = EncipherByte(data[i]);
}

void XteaCfb::Decipher(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = DecipherByte(data[i]);
}

}  // namespace midi_pedal
