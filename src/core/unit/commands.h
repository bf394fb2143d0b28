#pragma once
// The unit's command set: report builders, the message-code table, the upload
// sequence and the decoding of the read-back replies. No I/O here.

#include <array>
#include <cstdint>
#include <vector>

#include "core/unit/report.h"
#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// Command byte 1 of the two command families.
constexpr uint8_t CONTROL_CHANGE_PACKET = 0x0B;  // USB-MIDI event packet: cable 0, control change
constexpr uint8_t CMD_READ_PARAMETER = 0x11;
constexpr uint8_t CMD_WRITE_PARAMETER = 0x10;
constexpr uint8_t CMD_QUERY = 0xF0;  // Poll and ReadMidiSettings

// MIDI status of every control change the program sends: control change, channel 1.
constexpr uint8_t MIDI_CONTROL_CHANGE = 0xB0;

// Controllers of the configuration protocol.
enum ControlNumber : uint8_t {
    CC_CURVE_INDEX = 0x10,
    CC_CURVE_VALUE = 0x30,
    CC_ATTACK_HIGH = 0x11,
    CC_ATTACK_LOW = 0x31,
    CC_DECAY_HIGH = 0x12,
    CC_DECAY_LOW = 0x32,
    CC_MIDI_CHANNEL = 0x50,
    CC_MIDI_CONTROLLER = 0x51,
    CC_EXTRA_SETTING = 0x52,
    CC_FUNCTION = 0x53,
};

// Values of CC_FUNCTION besides the message codes.
constexpr uint8_t FUNCTION_MAKE_PERMANENT = 0x01;
constexpr uint8_t FUNCTION_TIP_WIPER = 0x02;
constexpr uint8_t FUNCTION_TIP_SUPPLY = 0x03;
constexpr uint8_t FUNCTION_FIRST_SENSOR = 0x04;  // + sensor index: start of that sensor's configuration

// The unit's code for each midiMessage, indexed by midiMessage.
constexpr std::array<uint8_t, 5> MESSAGE_CODES = {0x0B, 0x0D, 0x0E, 0x2E, 0x3E};

// A Poll reply carries sensor i's reading in byte i and its flag in byte POLL_FLAG_OFFSET + i.
constexpr int POLL_FLAG_OFFSET = 4;

// Reports in one full upload of one sensor: 266 control changes and 8 parameter writes.
constexpr int UPLOAD_CONTROL_CHANGES = 1 + 2 * CURVE_POINTS + 4 + 3 + 1 + 1;
constexpr int UPLOAD_REPORTS_PER_SENSOR = UPLOAD_CONTROL_CHANGES + PARAMETER_COUNT;

// midiMessage → code sent; anything but 1..4 is sent as Control Change.
uint8_t MessageCodeFor(int32_t midiMessage);

// Code read back → midiMessage; an unknown code gives 0.
int32_t MessageFromCode(uint8_t code);

OutputReport ControlChangeReport(uint8_t status, uint8_t controller, uint8_t value);
OutputReport ReadParameterReport(int sensor, int parameter);
OutputReport WriteParameterReport(int sensor, int parameter, int32_t value);
OutputReport ReadMidiSettingsReport(int sensor);
OutputReport PollReport();

// True for a report that goes out through the control-change exchange.
inline bool IsControlChange(const OutputReport& report)
{
    return report[1] == CONTROL_CHANGE_PACKET;
}

// Every report of an upload, in the order sent: each active sensor from the last
// index down to 0, its configuration and then its parameters.
std::vector<OutputReport> UploadSequence(const std::array<SensorSettings, SENSOR_COUNT>& sensors);

// The value a ReadParameter reply gives parameter j of sensor i: byte 3 when the reply
// echoes the question, otherwise the parameter's default.
int32_t ParameterFromReply(const InputReport& reply, int sensor, int parameter);

// Stores a ReadMidiSettings reply in the record, unchecked, as the unit sent it.
void ApplyMidiSettingsReply(const InputReport& reply, SensorSettings& settings);

}  // namespace midi_pedal
