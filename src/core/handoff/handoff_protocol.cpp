// Framing of the handoff request and reply.
#include "core/handoff/handoff_protocol.h"

#include <algorithm>

#include "core/util/utf8.h"

namespace midi_pedal {

namespace {

constexpr char OK_TEXT[] = "ok";
constexpr char BUSY_TEXT[] = "busy";
constexpr char CLOSING_TEXT[] = "closing";

}  // namespace

bool IsHandoffToken(const std::string& token)
{
    // Bytes from 0x80 up fail as well: a signed char makes them negative, below the space, and an
    // unsigned one puts them above 0x7f.
    return !token.empty() && token.size() <= HANDOFF_MAX_TOKEN_BYTES &&
        std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}

std::optional<std::string> EncodeHandoffRequest(const std::string& utf8Path, const std::string& token)
{
    if (utf8Path.size() > HANDOFF_MAX_PATH_BYTES || !IsValidUtf8(utf8Path))
        return std::nullopt;
    std::string request;
    if (!token.empty()) {
        // A bad token fails the whole request; it is not dropped to send the path alone.
        if (!IsHandoffToken(token))
            return std::nullopt;
        request.push_back(HANDOFF_TOKEN_MARKER);
        request += token;
        request.push_back('\0');
    }
    request += utf8Path;
    request.push_back('\0');
    return request;
}

HandoffRequestReader::State HandoffRequestReader::Feed(const char* data, std::size_t size)
{
    // State carries over between calls, so it does not matter how the request was split into
    // pieces. An empty piece changes nothing.
    for (std::size_t i = 0; i < size; ++i) {
        // One request per connection; nothing may follow its end.
        if (state != State::incomplete)
            return state = State::refused;
        state = Take(data[i]);
    }
    return state;
}

// Byte by byte: no request makes anything grow beyond its limit, and the limit is checked
// before a byte is kept.
HandoffRequestReader::State HandoffRequestReader::Take(char byte)
{
    if (!started) {
        started = true;
        // The marker counts only as the very first byte. A later 0xFF is kept as data and fails
        // the token or UTF-8 check.
        if (byte == HANDOFF_TOKEN_MARKER) {
            readingToken = true;
            return State::incomplete;
        }
    }
    if (readingToken) {
        if (byte != '\0') {
            if (token.size() >= HANDOFF_MAX_TOKEN_BYTES)
                return State::refused;
            token.push_back(byte);
            return State::incomplete;
        }
        readingToken = false;
        // An empty token is refused here, as when the marker is followed at once by a NUL.
        return IsHandoffToken(token) ? State::incomplete : State::refused;
    }
    if (byte != '\0') {
        if (path.size() >= HANDOFF_MAX_PATH_BYTES)
            return State::refused;
        path.push_back(byte);
        return State::incomplete;
    }
    // UTF-8 is checked only at the closing NUL, since a character's bytes may arrive in separate
    // pieces.
    return IsValidUtf8(path) ? State::complete : State::refused;
}

std::string HandoffReplyText(HandoffReply reply)
{
    switch (reply) {
    case HandoffReply::ok: return OK_TEXT;
    case HandoffReply::busy: return BUSY_TEXT;
    case HandoffReply::closing: return CLOSING_TEXT;
    }
    // Reached only by a value outside the enumeration.
    return BUSY_TEXT;
}

std::optional<HandoffReply> ParseHandoffReply(const std::string& text)
{
    // The whole text must match: a cut-off "clos" or an "ok" with a newline gives no reply.
    if (text == OK_TEXT)
        return HandoffReply::ok;
    if (text == BUSY_TEXT)
        return HandoffReply::busy;
    if (text == CLOSING_TEXT)
        return HandoffReply::closing;
    return std::nullopt;
}

}  // namespace midi_pedal
