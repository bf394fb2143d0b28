// The atomic replace: mkstemp beside the target, fsync, rename, fsync of the folder.
#include "cli/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;

// "a/b.mxs" gives "a", "/b.mxs" gives "/", and a bare "b.mxs" gives ".".
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link at `path` finally names, so that the link survives the replace.
std::string ResolvedTarget(const std::string& path)
{
    std::string target = path;
    // The cap ends the walk when links point at each other in a circle.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::vector<char> buffer(PATH_MAX);
        const ssize_t length = readlink(target.c_str(), buffer.data(), buffer.size() - 1);
        if (length < 0)
            return target;
        const std::string link(buffer.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds it, not from the working directory:
        // /p/live holding sets/a.mxs leads to /p/sets/a.mxs.
        target = link.front() == '/' ? link : Folder(target) + "/" + link;
    }
    return target;
}

mode_t ModeForNewFile()
{
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 turns 0666
    // into 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return NEW_FILE_MODE & ~mask;
}

bool WriteAll(int fd, const std::string& contents)
{
    std::size_t written = 0;
    while (written < contents.size()) {
        // One call may take only part of the bytes; the next round goes on after them.
        const ssize_t count = write(fd, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& contents)
{
    const std::string target = ResolvedTarget(path);
    const std::string folder = Folder(target);
    std::string temporary = target + ".XXXXXX";
    // mkstemp puts the chosen name into `temporary` itself, which the later unlink and rename rely
    // on. Sharing the target's folder keeps the rename within one file system.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return folder + ": " + std::strerror(errno);

    struct stat existing {};
    const mode_t mode = stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : ModeForNewFile();
    // mkstemp creates the file as 0600, hence the fchmod. The fsync comes before the rename so
    // that the target's name never leads to contents not yet flushed.
    const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
    const int writeError = errno;
    // close stands first so that the descriptor is released even after a failed write; its own
    // errno counts only if the writing succeeded.
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        return path + ": " + std::strerror(error);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return path + ": " + std::strerror(error);
    }
    // The rename itself reaches the disk only with the folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new contents are already in place here, so trouble with the folder is not reported as a
    // failure.
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return std::nullopt;
}
