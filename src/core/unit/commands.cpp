// Encoding of the unit's commands and decoding of its read-back replies.
#include "core/unit/commands.h"

namespace midi_pedal {

namespace {

// Keeps the low eight bits and never clamps: 300 becomes 44 and -1 becomes 255.
uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

OutputReport Report(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4)
{
    // The leading zero is the report id that hid_write expects, so the command sits at index 1,
    // where IsControlChange looks for it.
    return OutputReport{0x00, b1, b2, b3, b4, 0x00, 0x00, 0x00, 0x00};
}

void AppendControl(std::vector<OutputReport>& reports, uint8_t controller, uint8_t value)
{
    reports.push_back(ControlChangeReport(MIDI_CONTROL_CHANGE, controller, value));
}

void AppendSensorUpload(std::vector<OutputReport>& reports, int i, const SensorSettings& s)
{
    // Selects the sensor first, since the control changes that follow carry no sensor index.
    // CC_FUNCTION is sent three times here, and its value alone tells selection, message code and
    // jack polarity apart.
    AppendControl(reports, CC_FUNCTION, static_cast<uint8_t>(FUNCTION_FIRST_SENSOR + i));
    for (int k = 0; k < CURVE_POINTS; ++k) {
        // Each curve value travels without its position, so its index has to go just before it.
        AppendControl(reports, CC_CURVE_INDEX, static_cast<uint8_t>(k));
        AppendControl(reports, CC_CURVE_VALUE, LowByte(s.curveTable[k]));
    }
    // Coefficients are split into two 7-bit halves, as MIDI data bytes hold no more: 1000 goes out
    // as 7 and 104. Bits above the fourteenth are dropped.
    AppendControl(reports, CC_ATTACK_HIGH, static_cast<uint8_t>((s.attackCoefficient >> 7) & 0x7F));
    AppendControl(reports, CC_ATTACK_LOW, static_cast<uint8_t>(s.attackCoefficient & 0x7F));
    AppendControl(reports, CC_DECAY_HIGH, static_cast<uint8_t>((s.decayCoefficient >> 7) & 0x7F));
    AppendControl(reports, CC_DECAY_LOW, static_cast<uint8_t>(s.decayCoefficient & 0x7F));
    AppendControl(reports, CC_MIDI_CHANNEL, LowByte(s.midiChannel));
    AppendControl(reports, CC_MIDI_CONTROLLER, LowByte(s.midiCC));
    AppendControl(reports, CC_EXTRA_SETTING, LowByte(s.extraSetting));
    AppendControl(reports, CC_FUNCTION, MessageCodeFor(s.midiMessage));
    AppendControl(reports, CC_FUNCTION, s.jackPolarity == 0 ? FUNCTION_TIP_WIPER : FUNCTION_TIP_SUPPLY);
    for (int j = 0; j < PARAMETER_COUNT; ++j)
        reports.push_back(WriteParameterReport(i, j, s.parameters[j]));
}

}  // namespace

uint8_t MessageCodeFor(int32_t midiMessage)
{
    // The size is cast to signed so that a negative midiMessage is compared as negative.
    if (midiMessage < 1 || midiMessage >= static_cast<int32_t>(MESSAGE_CODES.size()))
        return MESSAGE_CODES[0];
    return MESSAGE_CODES[midiMessage];
}

int32_t MessageFromCode(uint8_t code)
{
    // Starts at 1 because entry 0 shares its result with the fallback below.
    for (std::size_t m = 1; m < MESSAGE_CODES.size(); ++m)
        if (MESSAGE_CODES[m] == code)
            return static_cast<int32_t>(m);
    return 0;
}

OutputReport ControlChangeReport(uint8_t status, uint8_t controller, uint8_t value)
{
    return Report(CONTROL_CHANGE_PACKET, status, controller, value);
}

OutputReport ReadParameterReport(int sensor, int parameter)
{
    return Report(CMD_READ_PARAMETER, LowByte(sensor), LowByte(parameter), 0x00);
}

OutputReport WriteParameterReport(int sensor, int parameter, int32_t value)
{
    return Report(CMD_WRITE_PARAMETER, LowByte(sensor), LowByte(parameter), LowByte(value));
}

OutputReport ReadMidiSettingsReport(int sensor)
{
    // The sensor is added to the command byte, so sensor 2 asks with 0xF2. CC_FUNCTION in the next
    // byte is what lets the exchange tell this query from a poll.
    return Report(CMD_QUERY, LowByte(CMD_QUERY + sensor), CC_FUNCTION, 0xFF);
}

OutputReport PollReport()
{
    return Report(CMD_QUERY, 0x00, 0x00, 0x00);
}

std::vector<OutputReport> UploadSequence(const std::array<SensorSettings, SENSOR_COUNT>& sensors)
{
    std::vector<OutputReport> reports;
    reports.reserve(static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR) * SENSOR_COUNT);
    // The index must be signed: the loop ends when it reaches -1.
    for (int i = SENSOR_COUNT - 1; i >= 0; --i)
        if (sensors[i].active)
            AppendSensorUpload(reports, i, sensors[i]);
    return reports;
}

int32_t ParameterFromReply(const InputReport& reply, int sensor, int parameter)
{
    // Replies have no leading report id, so the command echoed here at index 0 was at index 1 in
    // the request.
    if (reply[0] == CMD_READ_PARAMETER && reply[1] == LowByte(sensor) && reply[2] == LowByte(parameter))
        return reply[3];
    // The caller cannot tell this default from a value read back, and parameter must be a valid
    // index into the table.
    return DEFAULT_SENSITIVITY[parameter];
}

void ApplyMidiSettingsReply(const InputReport& reply, SensorSettings& settings)
{
    // Byte 0, the command echo, is not looked at here; Exchange has already matched it when the
    // reply came through there.
    settings.midiChannel = reply[1];
    settings.midiCC = reply[2];
    settings.extraSetting = reply[3];
    settings.midiMessage = MessageFromCode(reply[4]);
    settings.jackPolarity = reply[5];
}

}  // namespace midi_pedal
