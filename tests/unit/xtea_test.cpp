// The XTEA block cipher against published vectors, and the properties of its 64-bit
// cipher feedback mode.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/presets/xtea.h"

using namespace midi_pedal;

namespace {

using Bytes = std::vector<uint8_t>;

// Takes two digits per byte, so 4142 gives 41 42; an odd last digit is dropped by the i + 1 bound.
Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Published vectors write the key as four big-endian words and the block as two
// big-endian words. Here a key is four words (taken as numbers), and a block's words are
// stored little-endian: the published 41424344 45464748 is the block 44 43 42 41 48 47 46 45.
Bytes SwapWords(const Bytes& bigEndian)
{
    Bytes little(bigEndian.size());
    // Mirrors the index within its word: i = 5 reads byte 4 + 3 - 1 = 6. Whole words are read, so
    // the length must be a multiple of 4.
    for (size_t i = 0; i < bigEndian.size(); ++i)
        little[i] = bigEndian[(i / 4) * 4 + 3 - i % 4];
    return little;
}

TEST(XteaTest, PublishedVectors)
{
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"000102030405060708090a0b0c0d0e0f", "4142434445464748", "497df3d072612cb5"},
        {"000102030405060708090a0b0c0d0e0f", "4141414141414141", "e78f2d13744341d8"},
        {"000102030405060708090a0b0c0d0e0f", "5a5b6e278948d77f", "4141414141414141"},
        {"00000000000000000000000000000000", "4142434445464748", "a0390589f8b8efa5"},
        {"00000000000000000000000000000000", "4141414141414141", "ed23375a821a8c2d"},
        {"00000000000000000000000000000000", "70e1225d6e4e7655", "4141414141414141"},
        {"00000000000000000000000000000000", "0000000000000000", "dee9d4d8f7131ed9"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(std::string(v.key) + " " + v.plain);
        const Bytes keyBytes = FromHex(v.key);
        // The key is built as numbers, 00 01 02 03 becoming 0x00010203, so it needs no SwapWords.
        // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not
        // fit a signed int.
        uint32_t key[XTEA_KEY_WORDS];
        for (size_t i = 0; i < XTEA_KEY_WORDS; ++i)
            key[i] = static_cast<uint32_t>(keyBytes[4 * i]) << 24 | static_cast<uint32_t>(keyBytes[4 * i + 1]) << 16 |
                     static_cast<uint32_t>(keyBytes[4 * i + 2]) << 8 | keyBytes[4 * i + 3];
        // The block is enciphered in place, so input and expected output both have to be in the
        // swapped byte order.
        Bytes block = SwapWords(FromHex(v.plain));
        xteaEncipher(key, block.data());
        EXPECT_EQ(block, SwapWords(FromHex(v.cipher)));
    }
}

constexpr uint32_t KEY[XTEA_KEY_WORDS] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
constexpr uint8_t IV[XTEA_BLOCK_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};

// A fixed pattern modulo 256, starting 11, 48, 85. As 37 is odd, no value repeats within 256
// bytes, so a misplaced byte shows up in a comparison.
Bytes Plaintext(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

// The data is taken by value and enciphered in that copy, leaving the caller's plaintext for
// comparison. A new cipher object per call starts the feedback from IV again.
Bytes Encipher(Bytes data, const uint32_t* key = KEY)
{
    XteaCfb cipher(key, IV);
    cipher.Encipher(data.data(), data.size());
    return data;
}

Bytes Decipher(Bytes data, const uint32_t* key = KEY)
{
    XteaCfb cipher(key, IV);
    cipher.Decipher(data.data(), data.size());
    return data;
}

// Full 8-byte feedback: block n's keystream is the encipherment of ciphertext block n - 1
// (of the initial register for the first block).
TEST(XteaCfbTest, KeystreamIsTheEncipheredPreviousCiphertextBlock)
{
    // 21 bytes make two full blocks and a tail of 5, so the partial last block is checked too.
    const Bytes plain = Plaintext(21);
    const Bytes cipher = Encipher(plain);
    ASSERT_EQ(cipher.size(), plain.size());

    uint8_t reg[XTEA_BLOCK_SIZE];
    std::memcpy(reg, IV, sizeof reg);
    for (size_t block = 0; block * 8 < plain.size(); ++block) {
        // The register turns into this block's keystream here; the inner loop then refills it with
        // ciphertext, ready for the next round.
        xteaEncipher(KEY, reg);
        for (size_t i = block * 8; i < plain.size() && i < block * 8 + 8; ++i) {
            EXPECT_EQ(cipher[i], plain[i] ^ reg[i % 8]) << "byte " << i;
            // Must follow the comparison, which still needs the keystream byte held in this place.
            reg[i % 8] = cipher[i];
        }
    }
}

TEST(XteaCfbTest, RoundTripsEveryLengthAndAddsNothing)
{
    // Covers empty input, lengths below one block, exact multiples of 8 up to 40, and one byte
    // past that.
    for (size_t size = 0; size <= 41; ++size) {
        const Bytes plain = Plaintext(size);
        const Bytes cipher = Encipher(plain);
        EXPECT_EQ(cipher.size(), size);
        EXPECT_EQ(Decipher(cipher), plain) << "length " << size;
        EXPECT_EQ(Encipher(plain), cipher) << "the mode adds no randomness";
    }
}

TEST(XteaCfbTest, ChangedCiphertextByteDamagesItselfAndTheNextBlockOnly)
{
    const Bytes plain = Plaintext(133);
    const Bytes cipher = Encipher(plain);
    for (size_t at = 0; at < cipher.size(); ++at) {
        Bytes damaged = cipher;
        damaged[at] ^= 0x5A;
        const Bytes result = Decipher(damaged);
        ASSERT_EQ(result.size(), plain.size());
        // For a change at byte 10 this is (1 + 1) * 8 = 16: byte 10 shows the same flipped bits,
        // bytes 16 to 23 are garbled, and all others, 11 to 15 included, stay intact.
        const size_t nextBlock = (at / 8 + 1) * 8;
        bool nextBlockChanged = false;
        for (size_t i = 0; i < plain.size(); ++i) {
            if (i == at) {
                EXPECT_EQ(result[i], plain[i] ^ 0x5A) << "changed byte " << at;
            } else if (i >= nextBlock && i < nextBlock + 8) {
                // One differing byte in the block is enough, since a garbled byte can match the
                // plaintext by chance.
                nextBlockChanged = nextBlockChanged || result[i] != plain[i];
            } else {
                EXPECT_EQ(result[i], plain[i]) << "changed byte " << at << ", byte " << i;
            }
        }
        // A change in the last, partial block (bytes 128 to 132 of 133) gives 136, past the end,
        // so there is no following block to look at.
        if (nextBlock < plain.size()) {
            EXPECT_TRUE(nextBlockChanged) << "changed byte " << at;
        }
    }
}

TEST(XteaCfbTest, WrongKeyGivesWrongPlaintextOfTheRightLength)
{
    // Differs from KEY in the lowest bit of the last word only. The mode carries no check value,
    // so a wrong key shows as wrong bytes and not as an error.
    const uint32_t otherKey[XTEA_KEY_WORDS] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543211};
    const Bytes plain = Plaintext(30);
    const Bytes result = Decipher(Encipher(plain), otherKey);
    EXPECT_EQ(result.size(), plain.size());
    EXPECT_NE(result, plain);
}

}  // namespace
