#pragma once
// XTEA cipher feedback filters over the toolkit's streams: ciphertext exactly as long as
// the plaintext, no header and no fill bytes.

#include <cstdint>

#include <wx/stream.h>

#include "presets/xtea.h"

// Deciphers the ciphertext read from a parent stream, which it does not own.
class XteaInputStream final : public wxFilterInputStream {
public:
    XteaInputStream(wxInputStream& parent, const uint32_t* key, const uint8_t* initVector);
    ~XteaInputStream() override;

protected:
    size_t OnSysRead(void* buffer, size_t size) override;

private:
    XteaCfb cipher;                         // key and feedback register
    uint8_t cipherBlock[XTEA_BLOCK_SIZE]{};  // the block last read from the parent
    unsigned blockLen = 0;                  // bytes the parent delivered for it (0..8)
};

// Enciphers what is written into ciphertext for a parent stream, which it does not own.
// Only its destruction writes a final partial block: destroy it before closing the parent,
// and judge success from the parent's state afterwards.
class XteaOutputStream final : public wxFilterOutputStream {
public:
    XteaOutputStream(wxOutputStream& parent, const uint32_t* key, const uint8_t* initVector);
    ~XteaOutputStream() override;

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;

private:
    XteaCfb cipher;                         // key and feedback register
    uint8_t cipherBlock[XTEA_BLOCK_SIZE]{};  // ciphertext of the current block, not yet written
};
