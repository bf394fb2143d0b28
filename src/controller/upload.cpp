// The upload of the whole configuration.
#include "controller/upload.h"

#include "controller/commands.h"
#include "controller/exchange.h"

void UploadTo(DeviceChannel& channel, const SensorArray& sensors)
{
    for (const OutputReport& report : UploadSequence(sensors)) {
        if (IsControlChange(report)) {
            SendControlTo(channel, report[2], report[3], report[4]);
        } else {
            // Only the exchange's success matters here: the reply lands in a local that is dropped
            // unread, and a throw leaves the later reports unsent.
            InputReport reply{};
            ExchangeOrThrow(channel, report, reply, RAW_REPLY_TIMEOUT_MS);
        }
    }
}
