#pragma once
// The window's pace with the unit: how soon an edit is uploaded, how often a connected
// unit is polled, and how often a missing one is looked for.

namespace midi_pedal {

constexpr int UPLOAD_DELAY_MS = 250;
constexpr int POLL_INTERVAL_MS = 50;
constexpr int RETRY_INTERVAL_MS = 1000;

}  // namespace midi_pedal
