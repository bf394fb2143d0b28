#pragma once
// The XTEA block cipher and its 64-bit cipher feedback mode, without the toolkit.

#include <cstddef>
#include <cstdint>

namespace midi_pedal {

constexpr size_t XTEA_BLOCK_SIZE = 8;
constexpr size_t XTEA_KEY_WORDS = 4;

// Enciphers one 8-byte block in place: 32 cycles, the two words taken and stored
// little-endian (bytes 0..3 and 4..7).
void xteaEncipher(const uint32_t key[XTEA_KEY_WORDS], uint8_t block[XTEA_BLOCK_SIZE]);

// Cipher feedback state for one pass over a stream (full 8-byte feedback). Each block's
// keystream is the enciphered register; each ciphertext byte replaces its keystream byte
// in the register and so feeds the next block. Chunking of the data makes no difference.
class XteaCfb final {
public:
    XteaCfb(const uint32_t key[XTEA_KEY_WORDS], const uint8_t initVector[XTEA_BLOCK_SIZE]);

    // Returns the ciphertext byte for one plaintext byte.
    uint8_t EncipherByte(uint8_t plain);
    // Returns the plaintext byte for one ciphertext byte.
    uint8_t DecipherByte(uint8_t cipher);

    // Whole buffers, in place.
    void Encipher(uint8_t* data, size_t size);
    void Decipher(uint8_t* data, size_t size);

private:
    // Returns the keystream byte for the next position, starting a block when due.
    uint8_t NextKeystreamByte();
    // Stores a ciphertext byte as feedback and moves to the next position.
    void Feedback(uint8_t cipher);

    uint32_t key[XTEA_KEY_WORDS];
    uint8_t shiftRegister[XTEA_BLOCK_SIZE];
    unsigned blockPos = 0;
};

}  // namespace midi_pedal
