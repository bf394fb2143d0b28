// The XTEA stream filters over the toolkit's memory streams: what reaches the parent and
// when, the final partial block, chunked writes, and end of stream on reading.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/datstrm.h>
#include <wx/mstream.h>

#include "presets/xtea.h"
#include "ui/xtea_streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The filters and ReferenceCipher all start from this key and IV, so their outputs compare byte
// for byte and one filter can read what another wrote.
constexpr uint32_t KEY[XTEA_KEY_WORDS] = {0x0BADF00D, 0x12345678, 0x9ABCDEF0, 0x0F1E2D3C};
constexpr uint8_t IV[XTEA_BLOCK_SIZE] = {9, 8, 7, 6, 5, 4, 3, 2};

// A memory stream that records the size of every write it receives.
class CountingOutputStream final : public wxMemoryOutputStream {
public:
    // One entry per call, in call order, so a test sees how the filter split its output and not
    // just the joined bytes.
    std::vector<size_t> writes;

    Bytes Contents() const
    {
        Bytes bytes(GetLength());
        if (!bytes.empty())  // an empty memory stream has no buffer to copy from
            CopyTo(bytes.data(), bytes.size());
        return bytes;
    }

protected:
    // Write on the stream ends up here. The size is logged first, then the base class stores the
    // bytes and its count is passed on, so the filter sees an ordinary memory stream.
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        writes.push_back(size);
        return wxMemoryOutputStream::OnSysWrite(buffer, size);
    }
};

// A parent that fails every write.
class FailingOutputStream final : public wxOutputStream {
protected:
    size_t OnSysWrite(const void*, size_t) override
    {
        // IsOk looks at this member, not at the returned count; returning 0 alone would leave the
        // stream looking healthy.
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
};

// The factor 53 is odd, so the values (1, 54, 107, ...) repeat only after 256 bytes. A lost,
// swapped or shifted block therefore changes the result.
Bytes Plaintext(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 53 + 1);
    return bytes;
}

// Takes its argument by value and enciphers that copy in place, in a single call. This is the
// result that any way of splitting the writes has to reproduce.
Bytes ReferenceCipher(Bytes data)
{
    XteaCfb cipher(KEY, IV);
    cipher.Encipher(data.data(), data.size());
    return data;
}

// Writes `plain` through an output filter in chunks of `chunk` bytes (0: one write).
Bytes WriteThroughFilter(const Bytes& plain, size_t chunk, CountingOutputStream& parent)
{
    {
        // The inner scope matters: the filter's destructor sends the last partial block, so the
        // parent may be read only after the closing brace.
        XteaOutputStream filter(parent, KEY, IV);
        // For empty input with chunk 0 the step is 0, but the loop condition fails at once, so it
        // cannot spin.
        const size_t step = chunk ? chunk : plain.size();
        for (size_t at = 0; at < plain.size(); at += step) {
            const size_t n = std::min(step, plain.size() - at);
            filter.Write(plain.data() + at, n);
            // The full count is expected even while the bytes are still held in the filter: with
            // 1-byte chunks, the first seven writes send nothing to the parent.
            EXPECT_EQ(filter.LastWrite(), n);
            EXPECT_TRUE(filter.IsOk());
        }
    }
    EXPECT_TRUE(parent.IsOk());
    return parent.Contents();
}

TEST(XteaStreamsTest, ParentWritesAreWholeBlocksThenThePartialOneAtDestruction)
{
    struct Case {
        size_t length;
        std::vector<size_t> writesBeforeDestruction;
        std::vector<size_t> allWrites;
    };
    // 133 = 16 * 8 + 5: each whole block is expected as a write of its own, not one write of 128,
    // and the 5 left over follow at destruction.
    const std::vector<size_t> sixteenBlocks(16, 8);
    std::vector<size_t> preset = sixteenBlocks;
    preset.push_back(5);
    const Case cases[] = {
        {0, {}, {}},
        {5, {}, {5}},
        {8, {8}, {8}},
        {133, sixteenBlocks, preset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes plain = Plaintext(c.length);
        CountingOutputStream parent;
        {
            XteaOutputStream filter(parent, KEY, IV);
            filter.Write(plain.data(), plain.size());
            // Checked while the filter is alive; after the scope ends, the held bytes would
            // already be in the list.
            EXPECT_EQ(parent.writes, c.writesBeforeDestruction);
        }
        EXPECT_EQ(parent.writes, c.allWrites);
        EXPECT_EQ(parent.Contents(), ReferenceCipher(plain));
        // The partial block is not padded: 5 bytes in give 5 bytes out.
        EXPECT_EQ(parent.GetLength(), static_cast<wxFileOffset>(c.length));
    }
}

TEST(XteaStreamsTest, ChunkSizeDoesNotChangeTheCiphertext)
{
    const Bytes plain = Plaintext(133);
    const Bytes expected = ReferenceCipher(plain);
    // 1 and 4 fill a block piece by piece, 8 matches it, and 3 crosses its edge: the third chunk
    // covers bytes 6 to 8, and byte 8 belongs to the next block.
    for (size_t chunk : {1u, 3u, 4u, 8u, 133u}) {
        CountingOutputStream parent;
        EXPECT_EQ(WriteThroughFilter(plain, chunk, parent), expected) << "chunks of " << chunk;
    }
}

TEST(XteaStreamsTest, DataWriterAndReaderRoundTrip)
{
    CountingOutputStream parent;
    {
        XteaOutputStream filter(parent, KEY, IV);
        // Declared after the filter, so it is destroyed first and the filter is still there for
        // it. Of the 9 bytes written, the last one reaches the parent only when the filter goes.
        wxDataOutputStream out(filter);
        out.Write32(0x42524B01);
        out.Write32(static_cast<wxUint32>(-1));
        out.Write8(7);
    }
    const Bytes file = parent.Contents();
    ASSERT_EQ(file.size(), 9u);
    // The data stream writes little-endian by default, so 0x42524B01 starts with 01 and ends with
    // 42.
    EXPECT_EQ(file, ReferenceCipher({0x01, 0x4B, 0x52, 0x42, 0xFF, 0xFF, 0xFF, 0xFF, 7}));

    // The memory stream reads straight from this buffer without copying it, so `file` has to
    // outlive it.
    wxMemoryInputStream source(file.data(), file.size());
    XteaInputStream filter(source, KEY, IV);
    wxDataInputStream in(filter);
    EXPECT_EQ(in.Read32(), 0x42524B01u);
    EXPECT_EQ(in.Read32(), 0xFFFFFFFFu);
    EXPECT_EQ(in.Read8(), 7);
}

TEST(XteaStreamsTest, ReadingGivesThePlaintextThenEndOfStream)
{
    // No data, less than a block, exactly one, one byte short of two, exactly two, and many with a
    // remainder of 5.
    for (size_t length : {0u, 5u, 8u, 15u, 16u, 133u}) {
        SCOPED_TRACE(length);
        const Bytes plain = Plaintext(length);
        const Bytes file = ReferenceCipher(plain);
        wxMemoryInputStream source(file.data(), file.size());
        XteaInputStream filter(source, KEY, IV);

        // Asking for 20 bytes too many forces the read past the end, where LastRead must give the
        // true length.
        Bytes got(length + 20, 0xCC);
        filter.Read(got.data(), got.size());
        ASSERT_EQ(filter.LastRead(), length);
        got.resize(length);
        EXPECT_EQ(got, plain);
        EXPECT_TRUE(filter.Eof());
        EXPECT_EQ(filter.GetLastError(), wxSTREAM_EOF);

        // Later requests give nothing and keep reporting the end.
        uint8_t more[4];
        filter.Read(more, sizeof more);
        EXPECT_EQ(filter.LastRead(), 0u);
        EXPECT_TRUE(filter.Eof());
    }
}

TEST(XteaStreamsTest, ReadingInChunksGivesTheSamePlaintext)
{
    const Bytes plain = Plaintext(133);
    const Bytes file = ReferenceCipher(plain);
    // No chunk may exceed the 16 bytes of `buffer`.
    for (size_t chunk : {1u, 3u, 8u, 13u}) {
        wxMemoryInputStream source(file.data(), file.size());
        XteaInputStream filter(source, KEY, IV);
        Bytes got;
        uint8_t buffer[16];
        // A short read is the only way out. 133 is a multiple of 1, so with 1-byte chunks it takes
        // a 134th read that returns nothing; chunks of 13 end on a read of 3.
        for (;;) {
            filter.Read(buffer, chunk);
            got.insert(got.end(), buffer, buffer + filter.LastRead());
            if (filter.LastRead() < chunk)
                break;
        }
        EXPECT_EQ(got, plain) << "chunks of " << chunk;
        EXPECT_EQ(filter.GetLastError(), wxSTREAM_EOF);
    }
}

TEST(XteaStreamsTest, ParentErrorsReachTheFilter)
{
    FailingOutputStream failing;
    {
        XteaOutputStream filter(failing, KEY, IV);
        const Bytes plain = Plaintext(20);
        filter.Write(plain.data(), plain.size());
        // 20 bytes are two whole blocks and 4 more. The count covers what the filter took up to
        // the failed block, although the parent stored none of it.
        EXPECT_EQ(filter.LastWrite(), 8u) << "stops at the first failed block";
        EXPECT_EQ(filter.GetLastError(), wxSTREAM_WRITE_ERROR);
    }
    EXPECT_FALSE(failing.IsOk());

    // Only the final partial block fails: the caller sees it on the parent after destruction.
    FailingOutputStream failingLate;
    {
        XteaOutputStream filter(failingLate, KEY, IV);
        const Bytes plain = Plaintext(5);
        // Five bytes do not fill a block, so the parent is not called yet and both streams still
        // report success.
        filter.Write(plain.data(), plain.size());
        EXPECT_TRUE(filter.IsOk());
        EXPECT_TRUE(failingLate.IsOk());
    }
    EXPECT_EQ(failingLate.GetLastError(), wxSTREAM_WRITE_ERROR);
}

TEST(XteaStreamsTest, DestroyingTheFiltersLeavesTheParentsAlone)
{
    // The unique_ptr owns the parent, so a filter that deleted it would cause a second deletion
    // here.
    auto parent = std::make_unique<CountingOutputStream>();
    { XteaOutputStream filter(*parent, KEY, IV); }
    EXPECT_TRUE(parent->IsOk());
    // A filter that was given no data writes nothing when destroyed, not even an empty block.
    EXPECT_EQ(parent->GetLength(), 0);
    parent->Write("x", 1);
    EXPECT_EQ(parent->GetLength(), 1);
}

}  // namespace
