#pragma once
// Reading a preset file's bytes without ever waiting: whatever is named (a FIFO, a device,
// a folder, a huge file) is refused unless it is a regular file of a preset's size at most.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace midi_pedal {

// Far above any preset (PRESET_MAX_SIZE), far below what would stall the window.
constexpr std::size_t PRESET_FILE_LIMIT = 64 * 1024;

enum class PresetReadStatus {
    ok,
    openFailed,  // errorCode tells why
    notRegular,  // a FIFO, device, socket or folder
    tooLarge,    // larger than PRESET_FILE_LIMIT (or the limit given)
    readFailed,  // errorCode tells why
};

struct PresetFileBytes {
    PresetReadStatus status = PresetReadStatus::openFailed;
    int errorCode = 0;
    std::vector<uint8_t> bytes;
};

// `limit`: the largest file taken (a set list's own is larger than a preset's).
PresetFileBytes ReadPresetFileBytes(const std::string& path, std::size_t limit = PRESET_FILE_LIMIT);

}  // namespace midi_pedal
