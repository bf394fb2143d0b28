// The rule file, written beside and renamed over.
#include "cli/rule_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace midi_pedal {

namespace {

// Used twice below: openat's mode loses whatever bits the umask masks, so under umask 077 the file
// would start as 0600, and fchmod then sets the exact value.
constexpr mode_t RULE_MODE = 0644;

// Closes a descriptor when it goes out of scope.
class Descriptor final {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd; }
    // Closes early so that an error from close can be reported, which the destructor would drop.
    // The member is cleared first, so the destructor does not close the same number again.
    bool Close()
    {
        const int closing = fd;
        fd = -1;
        return close(closing) == 0;
    }

private:
    int fd;
};

// Reads errno, so it has to run before any clean-up call that could change it, such as unlinkat.
std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text: if 60 of 100 bytes go, the next round asks for
        // 40 from offset 60.
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool WriteRuleFile(const std::string& folder, const std::string& name, const std::string& text, std::string& error)
{
    // Later steps work relative to this descriptor, so they stay in the folder that was checked
    // even if its path is renamed meanwhile.
    const Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.Get() < 0) {
        error = Failure(folder);
        return false;
    }
    struct stat info {};
    if (fstat(directory.Get(), &info) != 0) {
        error = Failure(folder);
        return false;
    }
    // Mode 0755 passes; 0775 is refused for its group write bit.
    if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = folder + ": others may write to this folder; the rule is not written there";
        return false;
    }

    const std::string temporary = "." + name + ".new";
    // A temporary file left by an interrupted run is ours to remove.
    unlinkat(directory.Get(), temporary.c_str(), 0);
    Descriptor file(
        openat(directory.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, RULE_MODE));
    if (file.Get() < 0) {
        error = Failure(folder + "/" + temporary);
        return false;
    }
    // Contents and mode reach the disk before the rename, so a crash cannot leave the final name
    // on a half-written file.
    const bool written = WriteAll(file.Get(), text) && fchmod(file.Get(), RULE_MODE) == 0 && fsync(file.Get()) == 0;
    if (!written || !file.Close()) {
        error = Failure(folder + "/" + temporary);
        unlinkat(directory.Get(), temporary.c_str(), 0);
        return false;
    }
    if (renameat(directory.Get(), temporary.c_str(), directory.Get(), name.c_str()) != 0) {
        error = Failure(folder + "/" + name);
        unlinkat(directory.Get(), temporary.c_str(), 0);
        return false;
    }
    // The result is ignored because the new rule is already in place.
    fsync(directory.Get());  // the rename itself on the disk
    return true;
}

}  // namespace midi_pedal
