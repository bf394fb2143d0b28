#pragma once
// The upload of the whole configuration, as a plain function.

#include <array>
#include <string>

#include "core/unit/error.h"

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

struct DeviceChannel;

// A unit whose first reply of an upload came later than the upload may wait for at its end
// (the parameter writes' timeout): it would run the new curve with its old parameters.
class UnitTooSlow final : public Error {
public:
    UnitTooSlow(std::string message, long replyMs) : Error(std::move(message)), replyMs(replyMs) {}
    long ReplyMs() const { return replyMs; }

private:
    long replyMs;
};

// Sends every report of the upload in order; the first failure throws Error and
// abandons the rest. Without a device the first control change throws
// "No controllers found". With `firstReplyWithinMs`, a first reply (to the start of the
// configuration, which changes nothing the unit runs) that took longer stops the upload
// there with UnitTooSlow.
void UploadTo(DeviceChannel& channel, const SensorArray& sensors, int firstReplyWithinMs = 0);

}  // namespace midi_pedal
