#pragma once
// Report framing of the unit's HID protocol: 9-byte output reports (report id 0
// and 8 command bytes) answered by one 8-byte input report.

#include <array>
#include <cstddef>
#include <cstdint>

namespace midi_pedal {

constexpr std::size_t OUTPUT_REPORT_SIZE = 9;
constexpr std::size_t INPUT_REPORT_SIZE = 8;

using OutputReport = std::array<uint8_t, OUTPUT_REPORT_SIZE>;
using InputReport = std::array<uint8_t, INPUT_REPORT_SIZE>;

// Reply timeouts of the two kinds of exchange, in milliseconds.
constexpr int CONTROL_REPLY_TIMEOUT_MS = 1000;
constexpr int RAW_REPLY_TIMEOUT_MS = 100;

}  // namespace midi_pedal
