#pragma once
// Replacing a file's contents so that a failure at any point leaves the previous contents
// under the name, without the toolkit. A symbolic link is followed: the file it points at
// gets the new contents and the link stays.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace midi_pedal {

enum class FileSaveStatus {
    saved,       // the new contents are on disk under the name
    readOnly,    // the file's permissions do not let the user write it: left untouched
    notRegular,  // a folder, FIFO, device or socket is at the name: left untouched
                 // (errorCode is EISDIR for a folder, EINVAL otherwise, for a system text)
    failed,      // a system call failed (errorCode tells which error): the old contents are kept
};

struct FileSaveResult {
    FileSaveStatus status = FileSaveStatus::failed;
    int errorCode = 0;  // errno of the failing call, with failed
};

// Whether the permission bits of a file or folder let `uid` (a member of `groups`) write it.
// Judged by the bits alone, also for root: a file nobody may write is read-only to the
// program even where the system would let root through, so that the user's own protection
// of a file holds whoever runs the program.
bool PermissionsAllowWriting(const struct stat& info, uid_t uid, const std::vector<gid_t>& groups);

// The file a path names, its symbolic links followed (also a link to a file that does not
// exist yet). The path itself when it is no link.
std::string ResolveLinks(const std::string& path);

// Writes `bytes` as the file at `path`; what is at the name must be a regular file or
// nothing (a link to a device stays a device: nothing replaces it). Normally into a new file in the target's folder,
// flushed to disk and renamed over the target in one step, with the target's permission
// bits. When the folder may not be written but the file may, the file is rewritten in place
// and, should that fail, its old contents are written back.
FileSaveResult SaveFileContents(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace midi_pedal
