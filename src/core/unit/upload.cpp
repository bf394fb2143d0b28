// The upload of the whole configuration.
#include "core/unit/upload.h"

#include <chrono>

#include "core/unit/commands.h"
#include "core/unit/exchange.h"
#include "core/util/translation.h"

namespace midi_pedal {

// Sends the reports of the upload sequence one by one, each waiting for its reply, and times each
// round; only the first round's time is held against the limit, before the second report goes out.
void UploadTo(DeviceChannel& channel, const SensorArray& sensors, int firstReplyWithinMs)
{
    bool first = true;
    for (const OutputReport& report : UploadSequence(sensors)) {
        const auto start = std::chrono::steady_clock::now();
        if (IsControlChange(report)) {
            SendControlTo(channel, report[2], report[3], report[4]);
        } else {
            InputReport reply{};
            ExchangeOrThrow(channel, report, reply, RAW_REPLY_TIMEOUT_MS);
        }
        const long tookMs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        // Whole milliseconds, rounded down, and the limit itself still passes: with a limit of 50,
        // 50.9 ms counts as 50 and goes on, 51 ms throws. A limit of 0 turns the check off.
        if (first && firstReplyWithinMs > 0 && tookMs > firstReplyWithinMs)
            // TRANSLATORS: how long the unit took to answer, and how long its parameter writes may take.
            throw UnitTooSlow(
                FormatText(Translate("it took %ld ms to answer, and its parameter writes must be answered "
                                     "within %d ms"),
                           tookMs, firstReplyWithinMs),
                tookMs);
        first = false;
    }
}

}  // namespace midi_pedal
