/*
 * Passes bytes through the cipher one at a time, but exchanges them with the parent stream in
 * blocks. In both directions the cipher's BlockPos() is also the index into cipherBlock, so a
 * block may span several calls. Reading fetches a block at position 0; writing sends one when the
 * position returns to 0, and the destructor sends what is left.
 */
#include "ui/xtea_streams.h"

XteaInputStream::XteaInputStream(wxInputStream& parent, const uint32_t* key, const uint8_t* initVector)
    : wxFilterInputStream(parent), cipher(key, initVector)
{
}

XteaInputStream::~XteaInputStream() = default;

size_t XteaInputStream::OnSysRead(void* buffer, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t produced = 0;
    while (produced < size) {
        const unsigned pos = cipher.BlockPos();
        if (pos == 0) {
            m_parent_i_stream->Read(cipherBlock, XTEA_BLOCK_SIZE);
            // May be less than a full block: of 10 bytes of ciphertext the second read gives 2,
            // and deciphering stops at position 2.
            blockLen = static_cast<unsigned>(m_parent_i_stream->LastRead());
            if (blockLen == 0) {
                // End of the parent's data at a block boundary (or its read error).
                m_lasterror = m_parent_i_stream->GetLastError();
                break;
            }
        }
        if (pos >= blockLen) {
            // A short final block is used up; nothing follows it. The position stays put,
            // so every later request ends here without reading the parent again.
            m_lasterror = wxSTREAM_EOF;
            break;
        }
        out[produced++] = cipher.DecipherByte(cipherBlock[pos]);
    }
    return produced;
}

XteaOutputStream::XteaOutputStream(wxOutputStream& parent, const uint32_t* key, const uint8_t* initVector)
    : wxFilterOutputStream(parent), cipher(key, initVector)
{
}

XteaOutputStream::~XteaOutputStream()
{
    // After 10 bytes written, 8 have gone out and 2 wait here; after 16 the position is 0 and
    // nothing is left.
    const unsigned pending = cipher.BlockPos();
    if (pending > 0) {
        m_parent_o_stream->Write(cipherBlock, pending);
        m_lasterror = m_parent_o_stream->GetLastError();
    }
}

size_t XteaOutputStream::OnSysWrite(const void* buffer, size_t size)
{
    const uint8_t* data = static_cast<const uint8_t*>(buffer);
    size_t taken = 0;
    while (taken < size) {
        const unsigned pos = cipher.BlockPos();
        cipherBlock[pos] = cipher.EncipherByte(data[taken++]);
        if (cipher.BlockPos() == 0) {
            m_parent_o_stream->Write(cipherBlock, XTEA_BLOCK_SIZE);
            m_lasterror = m_parent_o_stream->GetLastError();
            if (m_lasterror != wxSTREAM_NO_ERROR)
                break;
        }
    }
    return taken;
}
