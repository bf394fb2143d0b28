// The request/reply exchange with the unit.
#include "core/unit/exchange.h"

#include <cstring>

#include "core/unit/commands.h"
#include "core/unit/error.h"
#include "core/unit/hid_link.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// hidapi on hidraw reports "Success" when no system call failed, as after a timeout: as it
// stands, or in the user's language where it comes from the C library.
bool SaysNothing(const std::string& text)
{
    return text.empty() || text == "Success" || text == std::strerror(0);
}

void SawUnansweredReply(DeviceChannel& channel)
{
    if (channel.unansweredRequests > 0)
        --channel.unansweredRequests;
}

// Drops the late reply to a request that timed out, if it comes before its deadline, and
// then every reply already waiting. Stops at an error: the exchange that follows reports it.
void DiscardStaleReplies(DeviceChannel& channel)
{
    using Clock = std::chrono::steady_clock;
    InputReport discarded{};
    const Clock::time_point now = Clock::now();
    if (now < channel.lateReplyUntil) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(channel.lateReplyUntil - now);
        if (ReadReply(channel.device, discarded, static_cast<int>(left.count())) > 0)
            SawUnansweredReply(channel);
    }
    channel.lateReplyUntil = Clock::time_point{};
    while (ReadReply(channel.device, discarded, 0) > 0)
        SawUnansweredReply(channel);
}

// Whether `reply` is taken as the answer to `request`. A read-parameter reply that echoes its
// command, sensor and parameter always is; one that does not is still its answer (the
// parameter then reads as its default) unless an earlier request's reply is owed, which it is
// then taken for. A MIDI settings reply must echo its command. A poll's or a control change's
// reply echoes nothing, so any reply may be theirs.
bool TakesAsAnswer(const OutputReport& request, const InputReport& reply, const DeviceChannel& channel)
{
    const uint8_t command = request[1];
    if (command == CMD_READ_PARAMETER) {
        const bool echoes = reply[0] == CMD_READ_PARAMETER && reply[1] == request[2] && reply[2] == request[3];
        return echoes || channel.unansweredRequests == 0;
    }
    const bool readsMidiSettings = command == CMD_QUERY && request[3] == CC_FUNCTION;
    if (readsMidiSettings)
        return reply[0] == CMD_QUERY;
    return true;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ExchangeResult Exchange(DeviceChannel& channel, const OutputReport& report, InputReport& reply, int timeoutMs)
{
    ExchangeResult result;
    if (!channel.device) {  // hidapi would dereference it
        result.failedAt = ExchangeResult::Stage::Write;
        result.count = -1;
        return result;
    }
    DiscardStaleReplies(channel);
    const int written = WriteReport(channel.device, report);
    if (written != static_cast<int>(OUTPUT_REPORT_SIZE)) {
        result.failedAt = ExchangeResult::Stage::Write;
        result.count = written;
        return result;
    }
    ++channel.reportsWritten;
    // A reply that is not taken as this request's answer is an earlier request's, later than
    // that one could wait for even counting the grace above: dropped, and the wait goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int read = ReadReply(channel.device, reply, timeoutMs);
    while (read == static_cast<int>(INPUT_REPORT_SIZE) && !TakesAsAnswer(report, reply, channel)) {
        SawUnansweredReply(channel);
        const int left = MillisecondsUntil(deadline);
        read = left > 0 ? ReadReply(channel.device, reply, left) : 0;
    }
    if (read == 0) {  // timed out: the reply may yet come, most likely within one more timeout
        channel.lateReplyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        ++channel.unansweredRequests;
    }
    if (read != static_cast<int>(INPUT_REPORT_SIZE)) {
        result.failedAt = ExchangeResult::Stage::Read;
        result.count = read;
        return result;
    }
    ++channel.repliesTaken;
    return result;
}

std::string FailureMessage(hid_device* device, const ExchangeResult& result, int timeoutMs)
{
    const std::string text = LastErrorText(device);
    if (!SaysNothing(text))
        return text;
    if (result.failedAt == ExchangeResult::Stage::Write)
        return Translate("write to controller failed");
    if (result.count > 0)
        return Translate("short reply from controller");
    // A read that failed at once is no timeout, even when hidapi has no text for it.
    if (result.count < 0)
        return Translate("read from controller failed");
    return FormatText(Translate("no reply within %d ms"), timeoutMs);
}

void ExchangeOrThrow(DeviceChannel& channel, const OutputReport& report, InputReport& reply, int timeoutMs)
{
    const ExchangeResult result = Exchange(channel, report, reply, timeoutMs);
    if (!result.Ok())
        throw Error(FailureMessage(channel.device, result, timeoutMs));
}

void SendControlTo(DeviceChannel& channel, uint8_t status, uint8_t controller, uint8_t value)
{
    if (!channel.device)
        throw Error(Translate("No controllers found"));
    InputReport reply{};
    ExchangeOrThrow(channel, ControlChangeReport(status, controller, value), reply, CONTROL_REPLY_TIMEOUT_MS);
}

}  // namespace midi_pedal
