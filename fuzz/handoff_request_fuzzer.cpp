// Fuzzes the handoff request reader with what any local program could send, in pieces of any
// size, and checks its verdict against the request rules taken from the whole input at once
// (with the desktop's activation token in front or without).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/handoff/handoff_protocol.h"
#include "core/util/utf8.h"

using namespace midi_pedal;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces the rest arrives in (1..256 bytes).
    const std::size_t pieceSize = static_cast<std::size_t>(data[0]) + 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    HandoffRequestReader reader;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        const std::string piece = bytes.substr(at, pieceSize);
        reader.Feed(piece.data(), piece.size());
    }

    using State = HandoffRequestReader::State;
    // With the desktop's activation token in front: the marker, the token and its NUL.
    std::string rest = bytes;
    std::string token;
    if (bytes[0] == HANDOFF_TOKEN_MARKER) {
        const std::size_t tokenEnd = bytes.find('\0', 1);
        token = bytes.substr(1, tokenEnd == std::string::npos ? std::string::npos : tokenEnd - 1);
        if (tokenEnd == std::string::npos) {
            Check(reader.Current() == (token.size() <= HANDOFF_MAX_TOKEN_BYTES ? State::incomplete : State::refused));
            return 0;
        }
        if (!IsHandoffToken(token)) {
            Check(reader.Current() == State::refused);
            return 0;
        }
        rest = bytes.substr(tokenEnd + 1);
    }
    const std::size_t end = rest.find('\0');
    const std::string path = rest.substr(0, end);
    const bool fits = path.size() <= HANDOFF_MAX_PATH_BYTES;
    if (end == std::string::npos) {
        Check(reader.Current() == (fits ? State::incomplete : State::refused));
    } else if (fits && end + 1 == rest.size() && IsValidUtf8(path)) {
        Check(reader.Current() == State::complete);
        Check(reader.Path() == path);
        Check(reader.Token() == token);
        Check(EncodeHandoffRequest(path, token) == bytes);
    } else {
        Check(reader.Current() == State::refused);
    }
    Check(reader.Path().size() <= HANDOFF_MAX_PATH_BYTES);
    Check(reader.Token().size() <= HANDOFF_MAX_TOKEN_BYTES);
    return 0;
}
