#pragma once
// The running instance's end of the handoff: the private socket served from the event loop
// (GLib's, which every modal dialog's loop runs too), without ever waiting for a peer.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/handoff/handoff_protocol.h"

namespace midi_pedal {

// A peer gets this long to send its request; second starts send at once.
constexpr int HANDOFF_CONNECTION_TIMEOUT_MS = 2000;
// Connections served at once; a further one ends the oldest, so that a crowd of silent
// peers holds neither memory nor the place of the next second start for long.
constexpr std::size_t HANDOFF_MAX_CONNECTIONS = 8;
// Requests answered in one turn of the event loop. Then the service stops listening until
// everything else the loop has to do (drawing, the presets handed over, timers) has had its
// turn: a burst of second starts never holds the window for more than a few of them.
constexpr int HANDOFF_REQUESTS_PER_TURN = 2;

// Decides on a complete request, and acts on it when it says ok. `token` is the activation
// token the second start passed on, empty when it had none.
using HandoffAnswer = std::function<HandoffReply(const std::string& utf8Path, const std::string& token)>;

class HandoffService {
public:
    virtual ~HandoffService() = default;  // closes every connection and removes the socket
    virtual std::size_t OpenConnections() const = 0;
};

// Serves requests at `socketPath` (see ListenForHandoffs); none when no socket can be made.
std::unique_ptr<HandoffService> ServeHandoffs(const std::string& socketPath, HandoffAnswer answer);

}  // namespace midi_pedal
