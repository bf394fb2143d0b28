// The upload of the whole configuration.
#include "controller/upload.h"

#include "controller/commands.h"
#include "controller/exchange.h"

void UploadTo(hid_device* device, const SensorArray& sensors)
{
    for (const OutputReport& report : UploadSequence(sensors)) {
        if (IsControlChange(report)) {
            SendControlTo(device, report[2], report[3], report[4]);
        } else {
            InputReport reply{};
            ExchangeOrThrow(device, report, reply, RAW_REPLY_TIMEOUT_MS);
        }
    }
}
