// Framing of the handoff request and reply.
#include "app/handoff_protocol.h"

#include <cstring>

#include "util/utf8.h"

namespace {

constexpr char OK_TEXT[] = "ok";
constexpr char BUSY_TEXT[] = "busy";

}  // namespace

std::optional<std::string> EncodeHandoffRequest(const std::string& utf8Path)
{
    if (utf8Path.size() > HANDOFF_MAX_PATH_BYTES || !IsValidUtf8(utf8Path))
        return std::nullopt;
    std::string request = utf8Path;
    request.push_back('\0');
    return request;
}

HandoffRequestReader::State HandoffRequestReader::Feed(const char* data, std::size_t size)
{
    if (state != State::incomplete)
        return state = size > 0 ? State::refused : state;
    const void* end = std::memchr(data, '\0', size);
    const std::size_t taken = end ? static_cast<std::size_t>(static_cast<const char*>(end) - data) : size;
    // Checked before anything is kept: no request makes this grow beyond the limit.
    if (path.size() + taken > HANDOFF_MAX_PATH_BYTES)
        return state = State::refused;
    path.append(data, taken);
    if (!end)
        return state;
    // One request per connection; nothing may follow its end.
    if (taken + 1 != size || !IsValidUtf8(path))
        return state = State::refused;
    return state = State::complete;
}

std::string HandoffReplyText(HandoffReply reply) { return reply == HandoffReply::ok ? OK_TEXT : BUSY_TEXT; }

std::optional<HandoffReply> ParseHandoffReply(const std::string& text)
{
    if (text == OK_TEXT)
        return HandoffReply::ok;
    if (text == BUSY_TEXT)
        return HandoffReply::busy;
    return std::nullopt;
}
