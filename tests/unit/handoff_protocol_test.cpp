// The handoff's framing without sockets: what a request may be, how it is read in pieces,
// and the two replies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/handoff_protocol.h"

namespace {

using State = HandoffRequestReader::State;

TEST(HandoffRequest, EncodesAPathAsItsBytesAndOneNul)
{
    EXPECT_EQ(EncodeHandoffRequest("/home/ü/Live Set.mxs"), std::string("/home/ü/Live Set.mxs\0", 22));
    EXPECT_EQ(EncodeHandoffRequest(""), std::string(1, '\0'));  // "show yourself"
    EXPECT_EQ(EncodeHandoffRequest(std::string(HANDOFF_MAX_PATH_BYTES, 'a'))->size(), HANDOFF_MAX_REQUEST_BYTES);
    EXPECT_FALSE(EncodeHandoffRequest(std::string(HANDOFF_MAX_PATH_BYTES + 1, 'a')));
    EXPECT_FALSE(EncodeHandoffRequest("/bad\xff.mxs"));
}

struct ReaderCase {
    const char* name;
    std::vector<std::string> pieces;  // as they arrive
    State state;                      // after the last piece
    std::string path;                 // with State::complete
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class HandoffRequestReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(HandoffRequestReaderTest, ReadsPiecesIntoOneRequestOrRefusesThem)
{
    HandoffRequestReader reader;
    for (const std::string& piece : GetParam().pieces)
        reader.Feed(piece.data(), piece.size());
    EXPECT_EQ(reader.Current(), GetParam().state);
    if (GetParam().state == State::complete) {
        EXPECT_EQ(reader.Path(), GetParam().path);
    }
}

std::string Nul() { return std::string(1, '\0'); }

INSTANTIATE_TEST_SUITE_P(
    Framing, HandoffRequestReaderTest,
    ::testing::Values(
        ReaderCase{"WholeAtOnce", {"/a/b.mxs" + Nul()}, State::complete, "/a/b.mxs"},
        ReaderCase{"ByteByByte", {"/", "a", ".", "m", "x", "s", Nul()}, State::complete, "/a.mxs"},
        ReaderCase{"Empty", {Nul()}, State::complete, ""},
        ReaderCase{"NotEndedYet", {"/a/b.mxs"}, State::incomplete, ""},
        ReaderCase{"LongestPath", {std::string(HANDOFF_MAX_PATH_BYTES, 'p') + Nul()}, State::complete,
                   std::string(HANDOFF_MAX_PATH_BYTES, 'p')},
        // Refused as soon as the limit is passed, before any end arrives.
        ReaderCase{"OneByteTooLong", {std::string(HANDOFF_MAX_PATH_BYTES, 'p'), "p"}, State::refused, ""},
        ReaderCase{"TooLongInPieces", {std::string(3000, 'p'), std::string(3000, 'p')}, State::refused, ""},
        ReaderCase{"BytesAfterTheEnd", {"/a" + Nul() + "/b"}, State::refused, ""},
        ReaderCase{"SecondPieceAfterTheEnd", {"/a" + Nul(), "x"}, State::refused, ""},
        ReaderCase{"NotUtf8", {"/a\xc3(.mxs" + Nul()}, State::refused, ""},
        ReaderCase{"Utf8SplitAcrossPieces", {"/\xc3", "\xbc.mxs" + Nul()}, State::complete, "/ü.mxs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandoffReply, EachReplyReadsBackAndNothingElseIsOne)
{
    for (HandoffReply reply : {HandoffReply::ok, HandoffReply::busy})
        EXPECT_EQ(ParseHandoffReply(HandoffReplyText(reply)), reply);
    EXPECT_EQ(HandoffReplyText(HandoffReply::ok), "ok");
    EXPECT_EQ(HandoffReplyText(HandoffReply::busy), "busy");
    for (const char* other : {"", "o", "okay", "OK", "busy\n"})
        EXPECT_FALSE(ParseHandoffReply(other)) << other;
}

}  // namespace
