#pragma once
// The per-user private directory that holds the single-instance lock, the handoff socket
// and the per-unit locks the window and brk-pedal share.
//
// Every process of the user must find the same directory, however it was started: from the
// desktop, cron, `at`, `su`, or a udev or systemd hook that has no session at all, and with
// whatever HOME it was given. So it is derived from the home directory the password database
// gives the user, not from HOME, XDG_RUNTIME_DIR or TMPDIR, which any of those may set
// otherwise. Nobody else can make a directory in someone's home before them; only when the
// home cannot hold it does the search go on to a fallback in /tmp, and a fallback someone
// else made first is refused with the reason, never used and never skipped. (A real unit's
// own lock is on its device node, core/unit/unit_lock.h, which needs no folder at all.)
//
// Tests, which run many programs side by side, give each its own folder through
// BRK_MIDI_PEDAL_LOCK_DIR, never by changing HOME.

#include <optional>
#include <string>

#include <sys/types.h>

namespace midi_pedal {

// True when `path` names a directory owned by `uid` with mode 0700 exactly. With
// `followLink` false, a symbolic link is refused even when it points at such a directory.
bool IsPrivateDirectory(const std::string& path, uid_t uid, bool followLink);

// The outcome of the search: the directory, or why there is none ("/tmp/brk-midi-pedal-1000
// belongs to another user").
struct LockDirectory {
    std::optional<std::string> directory;
    std::string problem;
};

// Where the user's processes meet, given the home directory of the environment (HOME, empty
// when unset), the one the password database gives, the host's name and the folder of the
// last fallback (/tmp outside the tests). Tried in order: "<home>/.local/state/brk-midi-pedal/
// runtime-<host>" under HOME when it is an absolute path to a directory of `uid`, the same
// under the password database's home, then "<temp>/brk-midi-pedal-<uid>". Each is created
// with mode 0700 when missing and must then be a real directory of `uid` with mode 0700.
LockDirectory ChooseLockDirectory(const std::string& home, const std::string& passwordHome, uid_t uid,
                                  const std::string& host, const std::string& tempRoot);

// The setting that names the lock folder outright (an absolute path; made with mode 0700 when
// missing and then refused unless private): for tests, which must not share one.
constexpr const char* LOCK_DIR_VARIABLE = "BRK_MIDI_PEDAL_LOCK_DIR";

// The folder of this process: LOCK_DIR_VARIABLE's when set, else ChooseLockDirectory for its
// user (the password database's home; HOME is not looked at), host and /tmp.
LockDirectory UserLockDirectory();

// Whether `path` fits the address of a Unix-domain socket (longer ones cannot be bound
// directly: see handoff_socket).
bool FitsSocketAddress(const std::string& path);

}  // namespace midi_pedal
