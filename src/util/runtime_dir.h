#pragma once
// The per-user private directory that holds the single-instance lock, the handoff socket
// and the per-unit locks the window and brk-pedal share.

#include <optional>
#include <string>

#include <sys/types.h>

// True when `path` names a directory owned by `uid` with mode 0700 exactly. With
// `followLink` false, a symbolic link is refused even when it points at such a directory.
bool IsPrivateDirectory(const std::string& path, uid_t uid, bool followLink);

// The directory to use, given the values of XDG_RUNTIME_DIR and TMPDIR (empty when unset):
// the runtime directory when it is absolute and private; otherwise
// "<TMPDIR or /tmp>/brk-midi-pedal-<uid>", created with mode 0700 when missing. None when
// that directory is not a private directory of `uid` (someone else made it, its mode was
// changed, or it is a symbolic link): the caller then offers no handoff at all.
std::optional<std::string> ChoosePrivateDirectory(const std::string& runtimeDir, const std::string& tempDir,
                                                  uid_t uid);

// ChoosePrivateDirectory for this process's environment and user.
std::optional<std::string> PrivateRuntimeDirectory();

// Like ChoosePrivateDirectory, for a socket named `socketName` in it: a runtime directory too
// deep for the socket's address gives way to the fallback in TMPDIR, and that one to the
// fallback in /tmp. None when no private directory is short enough.
std::optional<std::string> ChooseHandoffDirectory(const std::string& runtimeDir, const std::string& tempDir,
                                                  uid_t uid, const std::string& socketName);

// ChooseHandoffDirectory for this process's environment and user.
std::optional<std::string> PrivateHandoffDirectory(const std::string& socketName);

// Whether `path` fits the address of a Unix-domain socket (longer ones cannot be bound).
bool FitsSocketAddress(const std::string& path);
