#pragma once
// An advisory lock held by the kernel: flock(2) on a file in a private folder. The kernel
// drops it when its holder exits, however it exits, so a crash never leaves a stale lock,
// whatever became of the holder's process id; and the file's mode is never looked at.
// The holder writes a short text into the file (who it is), for whoever is refused.

#include <string>

namespace midi_pedal {

class LockFile final {
public:
    enum class Outcome {
        Taken,        // this object holds the lock now
        HeldByOther,  // another open file holds it; OtherText() says what its holder wrote
        Failed,       // the file could not be opened or locked; Failure() says why
    };

    LockFile() = default;
    ~LockFile();  // releases
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;

    // Tries once, without waiting, to lock the file at `path` (made with mode 0600 when
    // missing, never opened through a symbolic link) and writes `text` into it. Releases
    // whatever this object held before.
    Outcome TryTake(const std::string& path, const std::string& text);

    // Gives the lock up, clearing and removing the file first; nothing happens when
    // nothing is held.
    void Release();

    bool Held() const { return fd >= 0; }
    // After HeldByOther: the holder's text ("" when it has not written it yet).
    const std::string& OtherText() const { return otherText; }
    // After Failed: e.g. "/home/u/.local/state/brk-midi-pedal/runtime-h/x.lock: Permission denied".
    const std::string& Failure() const { return failure; }

private:
    int fd = -1;
    std::string path;  // of the file held
    std::string otherText;
    std::string failure;
};

// An advisory lock held by the kernel on a file that is not ours to make or remove, such as
// a device node: flock(2) on it directly. Every process that opens the same node meets the
// same lock, whatever its user and environment; the holder is found through /proc/locks.
class NodeLock final {
public:
    enum class Outcome {
        Taken,        // this object holds the lock now
        HeldByOther,  // another open file holds it; OtherPid() says whose, where it can be told
        NoAccess,     // the node could not be opened; Failure() says why
        Failed,       // it could not be locked; Failure() says why
    };

    NodeLock() = default;
    ~NodeLock();  // releases
    NodeLock(const NodeLock&) = delete;
    NodeLock& operator=(const NodeLock&) = delete;
    NodeLock(NodeLock&& other) noexcept;
    NodeLock& operator=(NodeLock&& other) noexcept;

    // Whether `path` names a character device (a unit's hidraw node).
    static bool IsDeviceNode(const std::string& path);

    // Tries once, without waiting, to lock the node at `path`. Releases whatever this object
    // held before.
    Outcome TryTake(const std::string& path);
    void Release();  // the node itself stays

    bool Held() const { return fd >= 0; }
    // After HeldByOther: the holder's process id (0 when /proc/locks does not tell) and its
    // program's name as the system has it ("" when unknown).
    long OtherPid() const { return otherPid; }
    const std::string& OtherProgram() const { return otherProgram; }
    const std::string& Failure() const { return failure; }

private:
    int fd = -1;
    long otherPid = 0;
    std::string otherProgram;
    std::string failure;
};

}  // namespace midi_pedal
