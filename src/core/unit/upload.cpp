// The upload of the whole configuration.
#include "core/unit/upload.h"

#include "core/unit/commands.h"
#include "core/unit/exchange.h"

void UploadTo(DeviceChannel& channel, const SensorArray& sensors)
{
    for (const OutputReport& report : UploadSequence(sensors)) {
        if (IsControlChange(report)) {
            SendControlTo(channel, report[2], report[3], report[4]);
        } else {
            InputReport reply{};
            ExchangeOrThrow(channel, report, reply, RAW_REPLY_TIMEOUT_MS);
        }
    }
}
