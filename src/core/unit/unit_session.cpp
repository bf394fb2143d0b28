// The conversation with the pedal unit over its open device.
#include "core/unit/unit_session.h"

#include "core/unit/commands.h"
#include "core/unit/error.h"
#include "core/unit/exchange.h"
#include "core/unit/hid_link.h"
#include "core/unit/readback.h"
#include "core/unit/stored_differences.h"
#include "core/unit/upload.h"
#include "core/util/translation.h"

namespace midi_pedal {

// Runs the exchanges with the unit over one open device and records their outcome in state. Open
// hands the device to its owning pointer and lends it to channel, through which the exchanges go;
// Close undoes both and forgets what the unit held. Storing permanently chains the rest: upload if
// needed, store command, read-back, comparison. Failures leave as Error, except in Open and the
// raw exchanges, which return them.
void UnitSession::DeviceCloser::operator()(hid_device* handle) const
{
    CloseDevice(handle);
}

UnitSession::UnitSession() = default;
UnitSession::~UnitSession() = default;

std::vector<UnitInfo> UnitSession::Enumerate()
{
    return EnumerateUnits();
}

std::vector<UnitDescription> UnitSession::Describe() { return DescribeUnits(); }

std::optional<OpenFailure> UnitSession::Open(const UnitInfo& chosen)
{
    Close();
    // Set before the open is tried, so Unit() names this unit even when that fails.
    unit = chosen;
    int error = 0;
    device.reset(OpenDevice(chosen.path, error));
    if (!device)
        return OpenFailure{error, IsPermissionDenied(error, chosen.path)};
    channel = DeviceChannel{};
    channel.device = device.get();
    return std::nullopt;
}

void UnitSession::Close()
{
    // The channel's borrowed pointer goes first, so it never outlives the device.
    channel = DeviceChannel{};
    device.reset();
    state.Reset();
}

void UnitSession::SendControl(uint8_t status, uint8_t controller, uint8_t value)
{
    SendControlTo(channel, status, controller, value);
}

bool UnitSession::ExchangeReport(const OutputReport& report, InputReport& reply)
{
    return Exchange(channel, report, reply, RAW_REPLY_TIMEOUT_MS).Ok();
}

void UnitSession::ReadBack(SensorArray& sensors, MidiSettingsLoss loss)
{
    // Read into a copy: a read-back that fails part-way changes none of the records.
    SensorArray read = sensors;
    for (int i = SENSOR_COUNT - 1; i >= 0; --i) {
        SensorSettings& settings = read[static_cast<std::size_t>(i)];
        if (!settings.active)
            continue;
        ReadParameters(channel, i, settings);
        // The read comes first in the condition: behind the loss test, a tolerated loss would skip
        // the exchange altogether.
        if (!ReadMidiSettings(channel, i, settings) && loss == MidiSettingsLoss::Fails)
            throw Error(Translate("the stored MIDI settings could not be read"));
    }
    sensors = read;
    state.StoredSettingsRead(read);
}

void UnitSession::Upload(const SensorArray& sensors, int firstReplyWithinMs)
{
    if (!IsOpen())
        throw Error(Translate("No controllers found"));
    lastUpload = UploadProgress{UploadSequence(sensors).size(), 0, 0};
    // The channel's counters run on between uploads, so progress is a difference: 40 before and 52
    // after make 12.
    const std::size_t writtenBefore = channel.reportsWritten;
    const std::size_t answeredBefore = channel.repliesTaken;
    const auto progress = [&] {
        lastUpload.written = channel.reportsWritten - writtenBefore;
        lastUpload.answered = channel.repliesTaken - answeredBefore;
    };
    // Marked before the first report goes out, so that after a throw Runs() denies these settings.
    state.UploadStarted(sensors);
    try {
        UploadTo(channel, sensors, firstReplyWithinMs);
    } catch (...) {
        progress();
        throw;
    }
    progress();
    state.UploadCompleted();
}

void UnitSession::MakePermanent()
{
    SendControl(MIDI_CONTROL_CHANGE, CC_FUNCTION, FUNCTION_MAKE_PERMANENT);
}

std::string UnitSession::StorePermanently(const SensorArray& settings)
{
    if (!IsOpen())
        throw Error(Translate("No controllers found"));
    if (!state.Runs(settings))
        Upload(settings);
    MakePermanent();
    // Starts as a copy because ReadBack picks sensors by their active flag and leaves inactive
    // records as they are.
    SensorArray stored = settings;
    ReadBack(stored, MidiSettingsLoss::Fails);
    return StoredDifferencesLine(settings, stored);
}

std::optional<InputReport> UnitSession::Poll()
{
    InputReport reply{};
    if (!ExchangeReport(PollReport(), reply))
        return std::nullopt;
    return reply;
}

}  // namespace midi_pedal
