// The per-unit advisory lock, with flock(2) on a file that names its holder.
#include "controller/unit_lock.h"
#include "util/translation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

constexpr mode_t LOCK_FILE_MODE = 0600;
constexpr std::size_t HOLDER_TEXT_MAX = 256;

bool IsPlainByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::string Escaped(const std::string& key)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : key) {
        if (IsPlainByte(c)) {
            text += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        text += '%';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// The holder's line, "<program> <pid>", as it stands in the file.
void ReadHolder(int fd, std::string& holder, long& pid)
{
    char buffer[HOLDER_TEXT_MAX] = {};
    const ssize_t count = pread(fd, buffer, sizeof buffer - 1, 0);
    holder.clear();
    pid = 0;
    if (count <= 0)
        return;
    std::istringstream line(std::string(buffer, static_cast<std::size_t>(count)));
    line >> holder >> pid;
}

bool WriteHolder(int fd, const std::string& holder)
{
    const std::string line = holder + " " + std::to_string(static_cast<long>(getpid())) + "\n";
    return ftruncate(fd, 0) == 0 && pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size());
}

}  // namespace

std::string UnitLockFileName(const UnitInfo& unit)
{
    const std::string key = unit.serial.empty() ? "path-" + Escaped(unit.path) : "serial-" + Escaped(unit.serial);
    return "unit-" + key + ".lock";
}

UnitLock::~UnitLock()
{
    Release();
}

UnitLock::UnitLock(UnitLock&& other) noexcept
    : fd(other.fd), path(std::move(other.path)), otherHolder(std::move(other.otherHolder)), otherPid(other.otherPid),
      failure(std::move(other.failure))
{
    other.fd = -1;
}

UnitLock& UnitLock::operator=(UnitLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd = other.fd;
        other.fd = -1;
        path = std::move(other.path);
        otherHolder = std::move(other.otherHolder);
        otherPid = other.otherPid;
        failure = std::move(other.failure);
    }
    return *this;
}

UnitLock::Outcome UnitLock::TryTake(const std::string& directory, const UnitInfo& unit, const std::string& holder)
{
    Release();
    otherHolder.clear();
    otherPid = 0;
    failure.clear();

    // The holder removes the file when it lets go, so that nothing is left behind in the
    // private directory. Someone who opened the file just before could then lock a file
    // that no longer has the name: a lock counts only when the name still leads to the
    // file locked, and is tried afresh otherwise.
    const std::string name = directory + "/" + UnitLockFileName(unit);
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
                ReadHolder(file, otherHolder, otherPid);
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
        WriteHolder(file, holder);
        fd = file;
        path = name;
        return Outcome::Taken;
    }
    failure = FormatText(Translate("%s: the lock file keeps being replaced"), name.c_str());
    return Outcome::Failed;
}

std::string UnitLock::HolderDescription() const
{
    // TRANSLATORS: who holds a unit, in "<unit> is in use by <holder>".
    if (otherHolder == UNIT_LOCK_HOLDER_WINDOW)
        return Translate("the window");
    // TRANSLATORS: who holds a unit, in "<unit> is in use by <holder>".
    const std::string who = otherHolder.empty() ? Translate("another program") : otherHolder;
    if (otherPid > 0)
        // TRANSLATORS: a program and its process number: "brk-pedal (process 4242)".
        return FormatText(Translate("%s (process %ld)"), who.c_str(), static_cast<long>(otherPid));
    return who;
}

void UnitLock::Release()
{
    if (fd < 0)
        return;
    // Cleared and removed while still held, so nobody reads a name that no longer holds
    // the unit and nothing is left behind; whoever opened it meanwhile tries afresh.
    if (ftruncate(fd, 0) != 0) {
        // The lock goes with the descriptor either way; a stale name is only a courtesy lost.
    }
    unlink(path.c_str());
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}
