#pragma once
// The handoff's wire format between a second start and the running instance, without
// sockets: one request and one reply, "ok", "busy" or "closing", after which the running
// instance closes the connection. A second start of an earlier version takes "closing" for no
// answer, and says what it says to a busy instance.
//
// A request is the preset path as UTF-8 ended by a NUL byte (a NUL cannot occur in a path;
// an empty path asks the running window to show itself). A second start that was given an
// activation token by the desktop (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID), with which the
// running window may come to the front, sends it first: a 0xFF byte (never part of UTF-8, so
// no request of the earlier form starts with it), the token, a NUL, then the path and its NUL.
// Requests without a token are the earlier form unchanged, and are still taken.

#include <cstddef>
#include <optional>
#include <string>

namespace midi_pedal {

// A path's bytes, as the system's own limit for a path name has it.
constexpr std::size_t HANDOFF_MAX_PATH_BYTES = 4096;
// An activation token's bytes: desktops hand out a few dozen.
constexpr std::size_t HANDOFF_MAX_TOKEN_BYTES = 256;
// The marker byte, the token and its NUL, the path and its NUL.
constexpr std::size_t HANDOFF_MAX_REQUEST_BYTES = 1 + HANDOFF_MAX_TOKEN_BYTES + 1 + HANDOFF_MAX_PATH_BYTES + 1;
constexpr char HANDOFF_TOKEN_MARKER = '\xff';

enum class HandoffReply {
    ok,       // the path was taken
    busy,     // refused for now (a dialog is open): the user is asked to retry
    closing,  // refused: the running window is closing, and takes nothing more
};

// Whether a token can travel: 1 to HANDOFF_MAX_TOKEN_BYTES printable ASCII characters
// without spaces, as desktops make them. Anything else from the environment is not passed on.
bool IsHandoffToken(const std::string& token);

// The request for a path, with the activation token when there is one (an empty one is none);
// none for a path that no request may carry (too long, not UTF-8) or a token that is no token.
std::optional<std::string> EncodeHandoffRequest(const std::string& utf8Path, const std::string& token = {});

// Collects a request from pieces as they arrive, and refuses it as soon as it cannot be one.
class HandoffRequestReader final {
public:
    enum class State {
        incomplete,  // waiting for more
        complete,    // Path() and Token() hold it
        refused,     // too long, bytes after the end, not UTF-8 or no token: drop the connection
    };

    State Feed(const char* data, std::size_t size);
    State Current() const { return state; }
    const std::string& Path() const { return path; }
    // The activation token the second start passed on; empty when it had none.
    const std::string& Token() const { return token; }

private:
    State Take(char byte);

    State state = State::incomplete;
    bool started = false;
    bool readingToken = false;
    std::string path;
    std::string token;
};

// The reply's bytes, and the reply some bytes are (none for anything else).
std::string HandoffReplyText(HandoffReply reply);
std::optional<HandoffReply> ParseHandoffReply(const std::string& text);

}  // namespace midi_pedal
