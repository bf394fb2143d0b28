#pragma once
// The handoff's wire format between a second start and the running instance, without
// sockets: one request, the preset path as UTF-8 ended by a NUL byte (a NUL cannot occur in
// a path; an empty path asks the running window to show itself), and one reply, "ok" or
// "busy", after which the running instance closes the connection.

#include <cstddef>
#include <optional>
#include <string>

// A path's bytes, as the system's own limit for a path name has it.
constexpr std::size_t HANDOFF_MAX_PATH_BYTES = 4096;
constexpr std::size_t HANDOFF_MAX_REQUEST_BYTES = HANDOFF_MAX_PATH_BYTES + 1;

enum class HandoffReply {
    ok,    // the path was taken
    busy,  // refused for now (a dialog is open): the user is asked to retry
};

// The request for a path; none for a path that no request may carry (too long, not UTF-8).
std::optional<std::string> EncodeHandoffRequest(const std::string& utf8Path);

// Collects a request from pieces as they arrive, and refuses it as soon as it cannot be one.
class HandoffRequestReader final {
public:
    enum class State {
        incomplete,  // waiting for more
        complete,    // Path() holds it
        refused,     // too long, bytes after the end, or not UTF-8: drop the connection
    };

    State Feed(const char* data, std::size_t size);
    State Current() const { return state; }
    const std::string& Path() const { return path; }

private:
    State state = State::incomplete;
    std::string path;
};

// The reply's bytes, and the reply some bytes are (none for anything else).
std::string HandoffReplyText(HandoffReply reply);
std::optional<HandoffReply> ParseHandoffReply(const std::string& text);
