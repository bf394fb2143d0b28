// Non-blocking, bounded reading of a preset file with POSIX calls only.
#include "core/presets/preset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace midi_pedal {

PresetFileBytes ReadPresetFileBytes(const std::string& path, std::size_t limit)
{
    PresetFileBytes result;
    // Without O_NONBLOCK, opening a FIFO waits for a writer; a regular file ignores the flag.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.errorCode = errno;
        return result;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        result.status = PresetReadStatus::readFailed;
        result.errorCode = errno;
    } else if (!S_ISREG(info.st_mode)) {
        result.status = PresetReadStatus::notRegular;
    } else if (static_cast<std::size_t>(info.st_size) > limit) {
        result.status = PresetReadStatus::tooLarge;
    } else {
        // One byte more than allowed is asked for, so that a file growing meanwhile is noticed.
        result.bytes.resize(limit + 1);
        std::size_t filled = 0;
        result.status = PresetReadStatus::ok;
        while (filled < result.bytes.size()) {
            const ssize_t n = read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.status = PresetReadStatus::readFailed;
                result.errorCode = errno;
                break;
            }
            if (n == 0)
                break;
            filled += static_cast<std::size_t>(n);
        }
        result.bytes.resize(filled);
        if (result.status == PresetReadStatus::ok && filled > limit)
            result.status = PresetReadStatus::tooLarge;
        if (result.status != PresetReadStatus::ok)
            result.bytes.clear();
    }
    close(fd);
    return result;
}

}  // namespace midi_pedal
