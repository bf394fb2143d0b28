#pragma once
// The two ends of the handoff's Unix-domain socket, with POSIX calls only: the running
// instance's listening socket, and the second start's one request.

#include <optional>
#include <string>

#include "core/handoff/handoff_protocol.h"

namespace midi_pedal {

// A non-blocking listening socket bound at `path`, reachable by this user only (mode 0700);
// -1 when it cannot be made. Whatever is at `path` is removed first: only the holder of the
// single-instance lock may call it.
int ListenForHandoffs(const std::string& path);

// Sends `utf8Path` (with the desktop's activation `token`, when not empty) to the instance
// listening at `socketPath` and waits up to `timeoutMs` for its reply; none when nobody
// listens, the request cannot be sent, or no reply comes.
std::optional<HandoffReply> RequestHandoff(const std::string& socketPath, const std::string& utf8Path,
                                           int timeoutMs, const std::string& token = {});

}  // namespace midi_pedal
