// The virtual pedal unit's answers to the program's commands.
#include "pedal_model.h"

namespace midi_pedal {

namespace virtual_pedal {

namespace {

// Command families, by command byte 0 (report byte 1).
constexpr uint8_t CONTROL_CHANGE_PACKET = 0x0B;  // USB-MIDI event: cable 0, control change
constexpr uint8_t READ_PARAMETER = 0x11;
constexpr uint8_t WRITE_PARAMETER = 0x10;
constexpr uint8_t RAW_QUERY = 0xF0;  // poll, or the MIDI settings of a sensor

// Controllers of the configuration protocol.
constexpr uint8_t CC_CURVE_INDEX = 0x10;
constexpr uint8_t CC_CURVE_VALUE = 0x30;
constexpr uint8_t CC_ATTACK_HIGH = 0x11;
constexpr uint8_t CC_ATTACK_LOW = 0x31;
constexpr uint8_t CC_DECAY_HIGH = 0x12;
constexpr uint8_t CC_DECAY_LOW = 0x32;
constexpr uint8_t CC_CHANNEL = 0x50;
constexpr uint8_t CC_CONTROLLER = 0x51;
constexpr uint8_t CC_EXTRA = 0x52;
constexpr uint8_t CC_FUNCTION = 0x53;

// Values of CC_FUNCTION.
constexpr uint8_t FUNCTION_MAKE_PERMANENT = 0x01;
constexpr uint8_t FUNCTION_TIP_WIPER = 0x02;
constexpr uint8_t FUNCTION_TIP_SUPPLY = 0x03;
// Sensor slots follow on from this value: 0x04 selects slot 0, 0x05 slot 1. The sensor range is
// tested before the message codes, so SENSOR_SLOTS must stay at 7 or below for 0x0B to keep its
// meaning as a message code.
constexpr uint8_t FUNCTION_FIRST_SENSOR = 0x04;

// A CC_FUNCTION value that matches neither this list nor an earlier branch changes nothing, though
// the command is still echoed.
bool IsMessageCode(uint8_t value)
{
    return value == 0x0B || value == 0x0D || value == 0x0E || value == 0x2E || value == 0x3E;
}

// Replies the program does not look at echo the command.
Reply Echo(const Command& command)
{
    return command;
}

}  // namespace

// Compares field by field, so a field added to SensorConfig must be added here too, or two
// differing configurations would count as equal.
bool SensorConfig::operator==(const SensorConfig& other) const
{
    return parameters == other.parameters && curve == other.curve && attackHigh == other.attackHigh &&
           attackLow == other.attackLow && decayHigh == other.decayHigh && decayLow == other.decayLow &&
           channel == other.channel && controller == other.controller && extraSetting == other.extraSetting &&
           messageCode == other.messageCode && polarity == other.polarity;
}

// Gives every sensor slot the same settings. The curve is the identity, so step 64 reads as 64.
UnitConfig FactoryConfig()
{
    SensorConfig sensor;
    // Indexed by the parameter number that the read and write parameter commands carry in byte 2.
    sensor.parameters = {127, 127, 0, 254, 0, 254, 0, 0};
    for (int k = 0; k < CURVE_SIZE; ++k)
        sensor.curve[k] = static_cast<uint8_t>(k);
    sensor.channel = 0;
    sensor.controller = 11;
    sensor.extraSetting = 9;
    sensor.messageCode = 0x0B;
    sensor.polarity = 0;

    UnitConfig config;
    config.sensors.fill(sensor);
    return config;
}

PedalModel::PedalModel() : current(FactoryConfig()), permanent(FactoryConfig()) {}

// Changes that were not made permanent are lost here, and the sensor and curve selections return
// to 0. The pedal's position and presence, the injected faults and the write counter carry on
// across the power cycle.
void PedalModel::PowerUp()
{
    current = permanent;
    selectedSensor = 0;
    curveIndex = 0;
}

Reply PedalModel::Handle(const Command& command)
{
    switch (command[0]) {
    case CONTROL_CHANGE_PACKET:
        // Only control changes (status 0xB0..0xBF) configure the unit.
        if ((command[1] & 0xF0) == 0xB0)
            return HandleControlChange(command[2], command[3], command);
        return Echo(command);
    case READ_PARAMETER:
        return HandleReadParameter(command);
    case WRITE_PARAMETER:
        return HandleWriteParameter(command);
    case RAW_QUERY:
        // F0 00 00 is the poll. Otherwise byte 1 names a sensor as 0xF0 plus its slot, so F0 F1
        // asks for slot 1.
        if (command[1] == 0x00 && command[2] == 0x00)
            return HandlePoll();
        return HandleReadMidiSettings(command);
    default:
        return Echo(command);
    }
}

// Settings build on state left by earlier commands: function 0x05 selects slot 1, controller 0x10
// with 64 selects a curve point, and controller 0x30 with 100 then sets curve[64] of slot 1 to
// 100. The index does not advance by itself, so each point needs its own index command.
Reply PedalModel::HandleControlChange(uint8_t controller, uint8_t value, const Command& command)
{
    SensorConfig& sensor = current.sensors[selectedSensor];
    switch (controller) {
    case CC_CURVE_INDEX:
        // The remainder keeps the index inside the curve array: with 128 points, 200 becomes 72.
        curveIndex = value % CURVE_SIZE;
        break;
    case CC_CURVE_VALUE:
        sensor.curve[curveIndex] = value;
        break;
    case CC_ATTACK_HIGH:
        sensor.attackHigh = value;
        break;
    case CC_ATTACK_LOW:
        sensor.attackLow = value;
        break;
    case CC_DECAY_HIGH:
        sensor.decayHigh = value;
        break;
    case CC_DECAY_LOW:
        sensor.decayLow = value;
        break;
    case CC_CHANNEL:
        sensor.channel = value;
        break;
    case CC_CONTROLLER:
        sensor.controller = value;
        break;
    case CC_EXTRA:
        sensor.extraSetting = value;
        break;
    case CC_FUNCTION:
        if (value == FUNCTION_MAKE_PERMANENT) {
            // Stores all sensor slots at once, not just the selected one.
            permanent = current;
            // The flip touches the permanent copy alone, so the current settings stay as sent
            // while a read-back shows the difference: 127 is stored as 126. Since each store
            // starts from a fresh copy, repeating it does not flip the bit back.
            if (corruptedParameter >= 0 && corruptedParameter < PARAMETER_SLOTS)
                for (SensorConfig& stored : permanent.sensors)
                    stored.parameters[corruptedParameter] ^= 0x01;
            ++permanentWrites;
        } else if (value == FUNCTION_TIP_WIPER || value == FUNCTION_TIP_SUPPLY) {
            sensor.polarity = value == FUNCTION_TIP_SUPPLY ? 1 : 0;
        } else if (value >= FUNCTION_FIRST_SENSOR && value < FUNCTION_FIRST_SENSOR + SENSOR_SLOTS) {
            selectedSensor = value - FUNCTION_FIRST_SENSOR;
        } else if (IsMessageCode(value)) {
            sensor.messageCode = value;
        }
        break;
    default:
        break;
    }
    return Echo(command);
}

// The read-back answers from the permanent store: what the unit would start with.
Reply PedalModel::HandleReadParameter(const Command& command) const
{
    const uint8_t sensor = command[1];
    const uint8_t parameter = command[2];
    Reply reply{};
    // Each echo fault spoils one of the first three bytes, while the value in byte 3 still comes
    // from the slot and parameter asked for. With eight parameters, a faulty echo of parameter 0
    // reads 7.
    reply[0] = echoFault == EchoFault::Command ? static_cast<uint8_t>(READ_PARAMETER + 1) : READ_PARAMETER;
    reply[1] = echoFault == EchoFault::Sensor ? static_cast<uint8_t>((sensor + 1) % SENSOR_SLOTS) : sensor;
    reply[2] = echoFault == EchoFault::Parameter
        ? static_cast<uint8_t>((parameter + PARAMETER_SLOTS - 1) % PARAMETER_SLOTS)
        : parameter;
    // An unknown sensor or parameter still gets a reply, with 0 as its value.
    if (sensor < SENSOR_SLOTS && parameter < PARAMETER_SLOTS)
        reply[3] = permanent.sensors[sensor].parameters[parameter];
    return reply;
}

// Changes the current configuration, so the read-back shows the new value once it has been made
// permanent.
Reply PedalModel::HandleWriteParameter(const Command& command)
{
    const uint8_t sensor = command[1];
    const uint8_t parameter = command[2];
    if (sensor < SENSOR_SLOTS && parameter < PARAMETER_SLOTS)
        current.sensors[sensor].parameters[parameter] = command[3];
    return Echo(command);
}

Reply PedalModel::HandleReadMidiSettings(const Command& command) const
{
    // Signed on purpose: a byte below 0xF0 gives a negative number, which the range check then
    // rejects.
    const int sensor = command[1] - RAW_QUERY;
    Reply reply{};
    reply[0] = RAW_QUERY;
    if (sensor < 0 || sensor >= SENSOR_SLOTS)
        return reply;
    const SensorConfig& stored = permanent.sensors[sensor];
    reply[1] = stored.channel;
    reply[2] = stored.controller;
    reply[3] = stored.extraSetting;
    reply[4] = stored.messageCode;
    reply[5] = stored.polarity;
    return reply;
}

// Only sensor slot 0 has a jack: its reading is the current curve at the pedal's step.
Reply PedalModel::HandlePoll() const
{
    Reply reply{};
    // Without a pedal the reply stays all zero. The flag sits just behind the bytes of the sensor
    // slots, which tells a true reading of 0 from no reading.
    if (pedalPresent) {
        reply[0] = current.sensors[0].curve[pedalStep % CURVE_SIZE];
        reply[SENSOR_SLOTS] = 1;
    }
    return reply;
}

}  // namespace virtual_pedal

}  // namespace midi_pedal
