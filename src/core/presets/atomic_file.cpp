// Atomic replacement of a file's contents with POSIX calls only.
#include "core/presets/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>

namespace midi_pedal {

namespace {

// More links in a row than this are taken for a loop, as the system does.
constexpr int MAX_LINK_DEPTH = 40;
constexpr int TEMPORARY_NAME_ATTEMPTS = 100;
constexpr mode_t NEW_FILE_MODE = 0666;  // narrowed by the umask, as for any new file

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<gid_t> Groups()
{
    std::vector<gid_t> groups{getegid()};
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(count));
        const int got = getgroups(count, more.data());
        if (got > 0)
            groups.insert(groups.end(), more.begin(), more.begin() + got);
    }
    return groups;
}

FileSaveResult Failure(int errorCode) { return {FileSaveStatus::failed, errorCode}; }

// Writes all of `size` bytes at `offset`; on failure returns false with errno set and
// `written` telling how far the file was overwritten.
bool WriteAt(int fd, const uint8_t* data, std::size_t size, off_t offset, std::size_t& written)
{
    written = 0;
    while (written < size) {
        const ssize_t n = pwrite(fd, data + written, size - written, offset + static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadWhole(int fd, std::size_t size, std::vector<uint8_t>& contents)
{
    contents.resize(size);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = pread(fd, contents.data() + filled, size - filled, static_cast<off_t>(filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    contents.resize(filled);
    return true;
}

// The folder's own entry on disk, so that a rename in it survives a crash.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A new, empty file beside the target, with a name nobody else uses; -1 with errno on failure.
int CreateTemporaryBeside(const std::string& target, std::string& temporary)
{
    std::random_device seed;
    std::mt19937 generator(seed());
    const std::string prefix = FolderOf(target) + "/." + NameOf(target) + ".";
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        temporary = prefix + std::to_string(generator() % 1000000000u);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, NEW_FILE_MODE);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The usual way: a complete new file, then one rename over the target.
FileSaveResult ReplaceByRename(const std::string& target, const struct stat* existing,
                               const std::vector<uint8_t>& bytes, bool& folderRefused)
{
    folderRefused = false;
    std::string temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) {
        folderRefused = errno == EACCES || errno == EPERM || errno == EROFS;
        return Failure(errno);
    }
    auto abandon = [&](int errorCode) {
        close(fd);
        unlink(temporary.c_str());
        return Failure(errorCode);
    };
    if (existing) {
        // The replacement is the same file to its user: same permissions and, where
        // allowed, the same owner and group.
        if (fchmod(fd, existing->st_mode & 07777) != 0)
            return abandon(errno);
        [[maybe_unused]] const int ignored = fchown(fd, existing->st_uid, existing->st_gid);
    }
    std::size_t written = 0;
    if (!WriteAt(fd, bytes.data(), bytes.size(), 0, written))
        return abandon(errno);
    if (fsync(fd) != 0)
        return abandon(errno);
    if (close(fd) != 0) {
        const int errorCode = errno;
        unlink(temporary.c_str());
        return Failure(errorCode);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int errorCode = errno;
        unlink(temporary.c_str());
        return Failure(errorCode);
    }
    SyncFolder(FolderOf(target));
    return {FileSaveStatus::saved, 0};
}

// For a writable file in a folder that takes no new names: the file is overwritten where it
// is. Its old contents are held in memory and written back when the new ones do not fit.
FileSaveResult RewriteInPlace(const std::string& target, const std::vector<uint8_t>& bytes)
{
    // Without waiting, and only a regular file: something else may have taken the name
    // since it was looked at, and opening a FIFO would wait for a reader.
    const int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Failure(errno);
    struct stat info {};
    std::vector<uint8_t> old;
    if (fstat(fd, &info) != 0) {
        const int errorCode = errno;
        close(fd);
        return Failure(errorCode);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return {FileSaveStatus::notRegular, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    }
    if (!ReadWhole(fd, static_cast<std::size_t>(info.st_size), old)) {
        const int errorCode = errno;
        close(fd);
        return Failure(errorCode);
    }
    std::size_t written = 0;
    // Overwritten, then cut to length: nothing is freed before the new bytes are in place.
    const bool ok = WriteAt(fd, bytes.data(), bytes.size(), 0, written) &&
                    (bytes.size() >= old.size() || ftruncate(fd, static_cast<off_t>(bytes.size())) == 0) &&
                    fsync(fd) == 0;
    if (ok) {
        if (close(fd) != 0)
            return Failure(errno);
        return {FileSaveStatus::saved, 0};
    }
    const int errorCode = errno;
    // Only the part that was overwritten needs its old bytes back (all of them once the new
    // contents were complete, as the file may have been cut); the old length comes back too.
    const std::size_t touched = written == bytes.size() ? old.size() : std::min(old.size(), written);
    std::size_t restored = 0;
    WriteAt(fd, old.data(), touched, 0, restored);
    [[maybe_unused]] const int cut = ftruncate(fd, static_cast<off_t>(old.size()));
    fsync(fd);
    close(fd);
    return Failure(errorCode);
}

}  // namespace

bool PermissionsAllowWriting(const struct stat& info, uid_t uid, const std::vector<gid_t>& groups)
{
    const mode_t mode = info.st_mode;
    if (uid == 0)
        return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (info.st_uid == uid)
        return (mode & S_IWUSR) != 0;
    if (std::find(groups.begin(), groups.end(), info.st_gid) != groups.end())
        return (mode & S_IWGRP) != 0;
    return (mode & S_IWOTH) != 0;
}

std::string ResolveLinks(const std::string& path)
{
    std::string current = path;
    for (int depth = 0; depth < MAX_LINK_DEPTH; ++depth) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t length = readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (length < 0)
            return current;
        const std::string link(buffer.data(), static_cast<std::size_t>(length));
        current = (!link.empty() && link.front() == '/') ? link : FolderOf(current) + "/" + link;
    }
    return current;
}

FileSaveResult SaveFileContents(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string target = ResolveLinks(path);
    const uid_t uid = geteuid();
    const std::vector<gid_t> groups = Groups();

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return Failure(errno);
    if (exists && !S_ISREG(existing.st_mode))
        return {FileSaveStatus::notRegular, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL};
    if (exists && !PermissionsAllowWriting(existing, uid, groups))
        return {FileSaveStatus::readOnly, 0};

    struct stat folder {};
    const bool folderWritable =
        stat(FolderOf(target).c_str(), &folder) == 0 && PermissionsAllowWriting(folder, uid, groups);
    if (exists && !folderWritable)
        return RewriteInPlace(target, bytes);

    bool folderRefused = false;
    const FileSaveResult result = ReplaceByRename(target, exists ? &existing : nullptr, bytes, folderRefused);
    if (exists && folderRefused)
        return RewriteInPlace(target, bytes);
    return result;
}

}  // namespace midi_pedal
