// flock(2) on a file that names its holder.
#include "core/util/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/util/translation.h"

namespace midi_pedal {

namespace {

constexpr mode_t LOCK_FILE_MODE = 0600;
constexpr std::size_t HOLDER_TEXT_MAX = 256;

std::string ReadText(int fd)
{
    char buffer[HOLDER_TEXT_MAX] = {};
    const ssize_t count = pread(fd, buffer, sizeof buffer, 0);
    return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
}

bool WriteText(int fd, const std::string& text)
{
    return ftruncate(fd, 0) == 0 && pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

}  // namespace

LockFile::~LockFile() { Release(); }

LockFile::LockFile(LockFile&& other) noexcept
    : fd(other.fd), path(std::move(other.path)), otherText(std::move(other.otherText)),
      failure(std::move(other.failure))
{
    other.fd = -1;
}

LockFile& LockFile::operator=(LockFile&& other) noexcept
{
    if (this != &other) {
        Release();
        fd = other.fd;
        other.fd = -1;
        path = std::move(other.path);
        otherText = std::move(other.otherText);
        failure = std::move(other.failure);
    }
    return *this;
}

LockFile::Outcome LockFile::TryTake(const std::string& name, const std::string& text)
{
    Release();
    otherText.clear();
    failure.clear();

    // The holder removes the file when it lets go, so that nothing is left behind in the
    // private folder. Someone who opened the file just before could then lock a file that
    // no longer has the name: a lock counts only when the name still leads to the file
    // locked, and is tried afresh otherwise.
    constexpr int ATTEMPTS = 8;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const int file = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, LOCK_FILE_MODE);
        if (file < 0) {
            failure = name + ": " + std::strerror(errno);
            return Outcome::Failed;
        }
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                otherText = ReadText(file);
                close(file);
                return Outcome::HeldByOther;
            }
            failure = name + ": " + std::strerror(error);
            close(file);
            return Outcome::Failed;
        }
        struct stat locked {};
        struct stat named {};
        if (fstat(file, &locked) != 0 || stat(name.c_str(), &named) != 0 || locked.st_ino != named.st_ino ||
            locked.st_dev != named.st_dev) {
            close(file);  // removed by its last holder meanwhile: try the one there now
            continue;
        }
        // Naming the holder is a courtesy to whoever is refused; the lock holds without it.
        WriteText(file, text);
        fd = file;
        path = name;
        return Outcome::Taken;
    }
    failure = FormatText(Translate("%s: the lock file keeps being replaced"), name.c_str());
    return Outcome::Failed;
}

void LockFile::Release()
{
    if (fd < 0)
        return;
    // Cleared and removed while still held, so nobody reads a name that no longer holds
    // the lock and nothing is left behind; whoever opened it meanwhile tries afresh.
    if (ftruncate(fd, 0) != 0) {
        // The lock goes with the descriptor either way; a stale name is only a courtesy lost.
    }
    unlink(path.c_str());
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}

namespace {

// The process holding a flock on the file (device, inode), as /proc/locks lists it:
// "1: FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0 EOF", the device in hexadecimal.
long FlockHolder(dev_t device, ino_t inode)
{
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, where;
        long pid = 0;
        if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK" ||
            !(fields >> advisory >> access >> pid >> where))
            continue;
        unsigned major_ = 0, minor_ = 0;
        unsigned long long node = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_, &minor_, &node) == 3 && major_ == major(device) &&
            minor_ == minor(device) && node == static_cast<unsigned long long>(inode))
            return pid;
    }
    return 0;
}

std::string ProgramOf(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

NodeLock::~NodeLock() { Release(); }

NodeLock::NodeLock(NodeLock&& other) noexcept
    : fd(other.fd), otherPid(other.otherPid), otherProgram(std::move(other.otherProgram)),
      failure(std::move(other.failure))
{
    other.fd = -1;
}

NodeLock& NodeLock::operator=(NodeLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd = other.fd;
        other.fd = -1;
        otherPid = other.otherPid;
        otherProgram = std::move(other.otherProgram);
        failure = std::move(other.failure);
    }
    return *this;
}

bool NodeLock::IsDeviceNode(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

NodeLock::Outcome NodeLock::TryTake(const std::string& path)
{
    Release();
    otherPid = 0;
    otherProgram.clear();
    failure.clear();
    // Opened for reading only and without waiting: the lock needs no more, and a reader of a
    // hidraw node only gets a queue of its own that nobody fills.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        failure = path + ": " + std::strerror(errno);
        return Outcome::NoAccess;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        struct stat info {};
        if (error == EWOULDBLOCK && fstat(file, &info) == 0) {
            otherPid = FlockHolder(info.st_dev, info.st_ino);
            otherProgram = otherPid > 0 ? ProgramOf(otherPid) : std::string();
        }
        close(file);
        if (error == EWOULDBLOCK)
            return Outcome::HeldByOther;
        failure = path + ": " + std::strerror(error);
        return Outcome::Failed;
    }
    fd = file;
    return Outcome::Taken;
}

void NodeLock::Release()
{
    if (fd < 0)
        return;
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}

}  // namespace midi_pedal
