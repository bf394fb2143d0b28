// The request/reply exchange with the unit.
#include "controller/exchange.h"

#include "controller/commands.h"
#include "controller/error.h"
#include "controller/hid_link.h"

namespace {

// hidapi on hidraw reports "Success" when no system call failed, as after a timeout.
bool SaysNothing(const std::string& text)
{
    return text.empty() || text == "Success";
}

}  // namespace

// Reports failure through the result, so the caller decides: ReadMidiSettings turns it into false,
// ExchangeOrThrow into an exception.
ExchangeResult Exchange(hid_device* device, const OutputReport& report, InputReport& reply, int timeoutMs)
{
    ExchangeResult result;
    if (!device) {  // hidapi would dereference it
        result.failedAt = ExchangeResult::Stage::Write;
        result.count = -1;
        return result;
    }
    const int written = WriteReport(device, report);
    // A partial write counts as failed too, and no reply is waited for.
    if (written != static_cast<int>(OUTPUT_REPORT_SIZE)) {
        result.failedAt = ExchangeResult::Stage::Write;
        result.count = written;
        return result;
    }
    const int read = ReadReply(device, reply, timeoutMs);
    // A timeout (0), an error (negative) and a short reply all end here; the count kept tells them
    // apart for FailureMessage.
    if (read != static_cast<int>(INPUT_REPORT_SIZE)) {
        result.failedAt = ExchangeResult::Stage::Read;
        result.count = read;
    }
    return result;
}

// Prefers the device's own text, so call it before anything else uses the device. Otherwise the
// stage and count decide: a read count of 5 gives "short reply", while 0 with a timeout of 100
// gives "no reply within 100 ms".
std::string FailureMessage(hid_device* device, const ExchangeResult& result, int timeoutMs)
{
    const std::string text = LastErrorText(device);
    if (!SaysNothing(text))
        return text;
    if (result.failedAt == ExchangeResult::Stage::Write)
        return "write to controller failed";
    if (result.count > 0)
        return "short reply from controller";
    return "no reply within " + std::to_string(timeoutMs) + " ms";
}

void ExchangeOrThrow(hid_device* device, const OutputReport& report, InputReport& reply, int timeoutMs)
{
    const ExchangeResult result = Exchange(device, report, reply, timeoutMs);
    if (!result.Ok())
        throw Error(FailureMessage(device, result, timeoutMs));
}

void SendControlTo(hid_device* device, uint8_t status, uint8_t controller, uint8_t value)
{
    // Checked here so that a missing device gets its own message instead of a failed write's.
    if (!device)
        throw Error("No controllers found");
    // A reply must arrive in full, but its contents are not looked at.
    InputReport reply{};
    ExchangeOrThrow(device, ControlChangeReport(status, controller, value), reply, CONTROL_REPLY_TIMEOUT_MS);
}
