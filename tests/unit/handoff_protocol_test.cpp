// The handoff's framing without sockets: what a request may be, with and without the
// desktop's activation token, how it is read in pieces, and the two replies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/handoff/handoff_protocol.h"

using namespace midi_pedal;

namespace {

using State = HandoffRequestReader::State;

TEST(HandoffRequest, EncodesAPathAsItsBytesAndOneNul)
{
    // The length is given because a string built from the literal alone would stop at the NUL. The
    // ü takes two bytes, so the path has 21 and the request 22.
    EXPECT_EQ(EncodeHandoffRequest("/home/ü/Live Set.mxs"), std::string("/home/ü/Live Set.mxs\0", 22));
    EXPECT_EQ(EncodeHandoffRequest(""), std::string(1, '\0'));  // "show yourself"
    // The limit counts the path's bytes without the closing NUL. One byte more gives no request at
    // all, not a shortened path.
    EXPECT_EQ(EncodeHandoffRequest(std::string(HANDOFF_MAX_PATH_BYTES, 'a'))->size(), HANDOFF_MAX_PATH_BYTES + 1);
    EXPECT_FALSE(EncodeHandoffRequest(std::string(HANDOFF_MAX_PATH_BYTES + 1, 'a')));
    EXPECT_FALSE(EncodeHandoffRequest("/bad\xff.mxs"));
}

// The earlier form stays as it was when there is no token: a running instance of an earlier
// version still takes what a second start without a token sends.
TEST(HandoffRequest, PutsATokenBeforeThePathBehindAByteNoPathStartsWith)
{
    // The byte 0xFF never occurs in valid UTF-8, so a reader can tell from the first byte whether
    // a token or a path follows.
    EXPECT_EQ(EncodeHandoffRequest("/p.mxs", "gnome-shell/brk-midi-pedal/1234-0-host_TIME42"),
              "\xff" "gnome-shell/brk-midi-pedal/1234-0-host_TIME42" + std::string(1, '\0') + "/p.mxs" +
                  std::string(1, '\0'));
    // The first NUL ends the token and the second ends the empty path, so "show yourself" can
    // carry a token too.
    EXPECT_EQ(EncodeHandoffRequest("", "t0k"), std::string("\xfft0k\0\0", 6));
    // An empty token means no token: the marker is left out as well, since a marker with nothing
    // behind it is refused by the reader.
    EXPECT_EQ(EncodeHandoffRequest("/p.mxs", ""), EncodeHandoffRequest("/p.mxs"));
    // The largest request is the marker, the longest token, a NUL, the longest path and a NUL,
    // three bytes more than the two limits together.
    EXPECT_EQ(EncodeHandoffRequest(std::string(HANDOFF_MAX_PATH_BYTES, 'a'), std::string(HANDOFF_MAX_TOKEN_BYTES, 't'))
                  ->size(),
              HANDOFF_MAX_REQUEST_BYTES);
}

TEST(HandoffToken, IsPrintableAsciiOfBoundedLengthOnly)
{
    const struct {
        std::string token;
        bool valid;
    } cases[] = {
        {"b0a2c3d4-e5f6", true},
        {"_TIME123456", true},
        {std::string(HANDOFF_MAX_TOKEN_BYTES, 'x'), true},
        {std::string(HANDOFF_MAX_TOKEN_BYTES + 1, 'x'), false},
        {"", false},
        {"with space", false},
        {"new\nline", false},
        {"tab\t", false},
        {"\x7f", false},
        {"caf\xc3\xa9", false},  // not ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHandoffToken(c.token), c.valid) << c.token;
        // A bad token makes the whole request fail; it is not silently dropped. The empty one is
        // the exception: no valid token, yet encoded as a request without one.
        EXPECT_EQ(EncodeHandoffRequest("/p.mxs", c.token).has_value(), c.valid || c.token.empty()) << c.token;
    }
}

// One row of the reader's table. A row without a token leaves the last field out and so expects an
// empty one.
struct ReaderCase {
    const char* name;
    // Each piece becomes one call of Feed, so the places where the bytes are split are part of the
    // case.
    std::vector<std::string> pieces;  // as they arrive
    State state;                      // after the last piece
    std::string path;                 // with State::complete
    std::string token = {};           // with State::complete
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ReaderCase. Failures then show the row's name and not its raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class HandoffRequestReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(HandoffRequestReaderTest, ReadsPiecesIntoOneRequestOrRefusesThem)
{
    HandoffRequestReader reader;
    for (const std::string& piece : GetParam().pieces)
        reader.Feed(piece.data(), piece.size());
    // The state is read after the last piece only, since a complete request can still become
    // refused: "/a" with its NUL is complete, and a further "x" spoils it.
    EXPECT_EQ(reader.Current(), GetParam().state);
    // Path and token are compared for complete requests alone; in the other rows the empty path is
    // just a filler.
    if (GetParam().state == State::complete) {
        EXPECT_EQ(reader.Path(), GetParam().path);
        EXPECT_EQ(reader.Token(), GetParam().token);
    }
}

// A "\0" literal appended as a C string would add nothing, so the NUL has to come as a string of
// length one.
std::string Nul() { return std::string(1, '\0'); }

// The marker is written as a literal of its own because a hex escape takes in every hex digit
// after it: "\xffabc" would be one oversized escape. Limits and UTF-8 are judged over the whole
// request, not per piece: 3000 bytes and 3000 more are too many, while a ü split between two
// pieces is accepted. The row names become test names, so they must be unique and use only letters
// and digits.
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
        ReaderCase{"Utf8SplitAcrossPieces", {"/\xc3", "\xbc.mxs" + Nul()}, State::complete, "/ü.mxs"},
        // With the desktop's activation token in front.
        ReaderCase{"TokenAndPath", {"\xff" "abc-1" + Nul() + "/a.mxs" + Nul()}, State::complete, "/a.mxs", "abc-1"},
        ReaderCase{"TokenAndEmptyPath", {"\xff" "abc" + Nul() + Nul()}, State::complete, "", "abc"},
        ReaderCase{"TokenByteByByte", {"\xff", "a", Nul(), "/", "b", Nul()}, State::complete, "/b", "a"},
        ReaderCase{"TokenNotEndedYet", {"\xff" "abc"}, State::incomplete, ""},
        ReaderCase{"PathAfterTokenNotEndedYet", {"\xff" "abc" + Nul() + "/a"}, State::incomplete, ""},
        ReaderCase{"LongestTokenAndPath",
                   {"\xff" + std::string(HANDOFF_MAX_TOKEN_BYTES, 't') + Nul() +
                    std::string(HANDOFF_MAX_PATH_BYTES, 'p') + Nul()},
                   State::complete, std::string(HANDOFF_MAX_PATH_BYTES, 'p'),
                   std::string(HANDOFF_MAX_TOKEN_BYTES, 't')},
        ReaderCase{"TokenOneByteTooLong", {"\xff" + std::string(HANDOFF_MAX_TOKEN_BYTES + 1, 't')}, State::refused,
                   ""},
        ReaderCase{"EmptyToken", {"\xff" + Nul() + "/a" + Nul()}, State::refused, ""},
        ReaderCase{"TokenWithASpace", {"\xff" "a b" + Nul() + "/a" + Nul()}, State::refused, ""},
        ReaderCase{"TokenWithAControlByte", {"\xff" "a\x01" + Nul() + "/a" + Nul()}, State::refused, ""},
        ReaderCase{"SecondMarkerIsNoToken", {"\xff\xff" "a" + Nul() + "/a" + Nul()}, State::refused, ""},
        ReaderCase{"MarkerInsideAPath", {"/a\xff" + Nul()}, State::refused, ""},
        ReaderCase{"BytesAfterATokensRequest", {"\xff" "a" + Nul() + "/a" + Nul() + "x"}, State::refused, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandoffReply, EachReplyReadsBackAndNothingElseIsOne)
{
    // The replies are listed by hand, so a new one has to be added here to be covered.
    for (HandoffReply reply : {HandoffReply::ok, HandoffReply::busy, HandoffReply::closing})
        EXPECT_EQ(ParseHandoffReply(HandoffReplyText(reply)), reply);
    // Reading back would succeed with any set of distinct words. The exact texts are fixed here
    // because the two ends are separate processes and may be of different versions.
    EXPECT_EQ(HandoffReplyText(HandoffReply::ok), "ok");
    EXPECT_EQ(HandoffReplyText(HandoffReply::busy), "busy");
    EXPECT_EQ(HandoffReplyText(HandoffReply::closing), "closing");
    // A reply must match as a whole: a prefix, a longer word, other letter case or a trailing
    // newline makes it no reply.
    for (const char* other : {"", "o", "okay", "OK", "busy\n", "closed", "closing\n"})
        EXPECT_FALSE(ParseHandoffReply(other)) << other;
}

}  // namespace
