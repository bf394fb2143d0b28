#pragma once
// Replacing a file so that readers see either the old contents or the new, never a part:
// a preset written by a backup in a hook must not be left half-written by a power cut.

#include <optional>
#include <string>

// Writes `contents` to a temporary file in the target's folder, flushes it to the disk,
// renames it over the target (over the file a symbolic link points at, keeping the link)
// and flushes the folder. A new file gets the usual mode (0666 less the umask), a replaced
// one keeps its mode. Returns why it failed, or nothing on success; on failure the target
// is as it was.
std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& contents);
