// The conversation with the pedal unit over its open device.
#include "controller/unit_session.h"

#include "controller/commands.h"
#include "controller/error.h"
#include "controller/exchange.h"
#include "controller/hid_link.h"
#include "controller/readback.h"
#include "controller/upload.h"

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

// Closing first drops the previous handle and resets the state, so a failed open leaves no trace
// of the earlier unit. The chosen unit is recorded before the attempt and stays recorded if it
// fails. An empty result means success.
std::optional<OpenFailure> UnitSession::Open(const UnitInfo& chosen)
{
    Close();
    unit = chosen;
    int error = 0;
    device.reset(OpenDevice(chosen.path, error));
    if (!device)
        return OpenFailure{error, IsPermissionDenied(error, chosen.path)};
    return std::nullopt;
}

void UnitSession::Close()
{
    device.reset();
    state.Reset();
}

void UnitSession::SendControl(uint8_t status, uint8_t controller, uint8_t value)
{
    SendControlTo(device.get(), status, controller, value);
}

bool UnitSession::ExchangeReport(const OutputReport& report, InputReport& reply)
{
    return Exchange(device.get(), report, reply, RAW_REPLY_TIMEOUT_MS).Ok();
}

void UnitSession::ReadBack(SensorArray& sensors)
{
    // Read into a copy: a read-back that fails part-way changes none of the records.
    SensorArray read = sensors;
    // Sensors are read from the highest index down. Inactive ones are skipped and keep the values
    // the caller passed in.
    for (int i = SENSOR_COUNT - 1; i >= 0; --i) {
        SensorSettings& settings = read[static_cast<std::size_t>(i)];
        if (!settings.active)
            continue;
        ReadParameters(device.get(), i, settings);
        ReadMidiSettings(device.get(), i, settings);
    }
    // Reached only when every read has returned, so the caller's records and the session state
    // change together or not at all.
    sensors = read;
    state.StoredSettingsRead(read);
}

void UnitSession::Upload(const SensorArray& sensors)
{
    // Checked before the state is touched, so an upload that cannot begin is not noted as started.
    if (!device)
        throw Error("No controllers found");
    // Noted before the first report goes out: if UploadTo throws part-way, UploadCompleted is not
    // reached and the state still knows that an upload was begun.
    state.UploadStarted(sensors);
    UploadTo(device.get(), sensors);
    state.UploadCompleted();
}

// The state is told only after the send has returned; an exception from it leaves the settings
// unmarked.
void UnitSession::MakePermanent()
{
    SendControl(MIDI_CONTROL_CHANGE, CC_FUNCTION, FUNCTION_MAKE_PERMANENT);
    state.MadePermanent();
}

std::optional<InputReport> UnitSession::Poll()
{
    InputReport reply{};
    if (!ExchangeReport(PollReport(), reply))
        return std::nullopt;
    return reply;
}
