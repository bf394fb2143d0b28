#pragma once
// The request/reply exchange with the unit over an open device, as plain functions;
// the unit session is built on them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/unit/report.h"

struct hid_device_;
typedef struct hid_device_ hid_device;

namespace midi_pedal {

// An open device and what its exchanges must remember from one request to the next.
struct DeviceChannel {
    hid_device* device = nullptr;
    // A reply that missed its timeout may still come until then. It stays queued, and
    // would be taken for the answer to the next request, putting every later request
    // and reply out of step: it is waited for and discarded before the next request.
    std::chrono::steady_clock::time_point lateReplyUntil{};
    // Requests that timed out and whose replies have not been seen since. Each may still
    // come, later than that too: a read-parameter reply that does not echo its question is
    // taken for one of them while any is owed, and for the question's own answer otherwise.
    int unansweredRequests = 0;
    // Reports written whole and replies taken, over the channel's life: how far a sequence
    // of exchanges got (what may have reached the unit, and what surely did).
    std::size_t reportsWritten = 0;
    std::size_t repliesTaken = 0;
};

// How one exchange ended.
struct ExchangeResult {
    enum class Stage { Done, Write, Read };
    Stage failedAt = Stage::Done;
    int count = 0;  // what the failing call returned

    bool Ok() const { return failedAt == Stage::Done; }
};

// Discards replies already waiting, and those of earlier requests that may still come
// in time; then writes the report and reads one reply within the timeout. Succeeds only
// when the write takes 9 bytes and the read returns 8.
ExchangeResult Exchange(DeviceChannel& channel, const OutputReport& report, InputReport& reply, int timeoutMs);

// The message of a failed exchange: the device's last-error text, or, where hidapi has
// none or reports "Success", what went wrong in plain words (a failed write, a short reply,
// a read that failed at once, or no reply within the timeout).
std::string FailureMessage(hid_device* device, const ExchangeResult& result, int timeoutMs);

// An exchange that throws Error with FailureMessage when it fails.
void ExchangeOrThrow(DeviceChannel& channel, const OutputReport& report, InputReport& reply, int timeoutMs);

// A control-change command with the long timeout; throws "No controllers found"
// without a device, and Error on any failure. The reply is not looked at.
void SendControlTo(DeviceChannel& channel, uint8_t status, uint8_t controller, uint8_t value);

}  // namespace midi_pedal
