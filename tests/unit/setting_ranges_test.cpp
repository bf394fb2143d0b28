// The fields outside their ranges and what the unit receives for each: the value said is
// the one the upload's own encoding puts on the wire, read back from the encoded reports.
#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/unit/commands.h"
#include "core/unit/setting_names.h"
#include "core/unit/setting_ranges.h"

using namespace midi_pedal;

namespace {

// The value byte of sensor 0's last control change to `controller` in its upload.
std::optional<uint8_t> SentByte(
    const SensorSettings& sensor, uint8_t controller,
    const std::function<bool(uint8_t)>& accept = [](uint8_t) { return true; })
{
    std::array<SensorSettings, SENSOR_COUNT> sensors{};
    sensors[0] = sensor;
    std::optional<uint8_t> sent;
    for (const OutputReport& report : UploadSequence(sensors))
        if (IsControlChange(report) && report[3] == controller && accept(report[4]))
            sent = report[4];
    return sent;
}

// What the upload carries for a field, as a person reads it.
long long Received(const std::string& label, const SensorSettings& sensor)
{
    if (label == MIDI_CHANNEL_LABEL)
        return *SentByte(sensor, CC_MIDI_CHANNEL) + 1;
    if (label == MIDI_CC_LABEL)
        return *SentByte(sensor, CC_MIDI_CONTROLLER);
    if (label == MIDI_MESSAGE_LABEL)
        return MessageFromCode(*SentByte(sensor, CC_FUNCTION, [](uint8_t value) {
            return std::find(MESSAGE_CODES.begin(), MESSAGE_CODES.end(), value) != MESSAGE_CODES.end();
        }));
    if (label == JACK_POLARITY_LABEL)
        return *SentByte(sensor, CC_FUNCTION,
                         [](uint8_t v) { return v == FUNCTION_TIP_WIPER || v == FUNCTION_TIP_SUPPLY; }) ==
                FUNCTION_TIP_SUPPLY
            ? 1
            : 0;
    ADD_FAILURE() << "no such field: " << label;
    return -1;
}

struct Case {
    std::function<void(SensorSettings&)> craft;
    std::string label;
    long long value;  // as said
    long long sent;   // as said
};

TEST(SettingRangesTest, WhatIsSaidToBeSentIsWhatTheUploadCarries)
{
    const std::vector<Case> cases = {
        {[](SensorSettings& s) { s.midiChannel = 299; }, MIDI_CHANNEL_LABEL, 300, 44},
        {[](SensorSettings& s) { s.midiChannel = 16; }, MIDI_CHANNEL_LABEL, 17, 17},
        {[](SensorSettings& s) { s.midiChannel = -1; }, MIDI_CHANNEL_LABEL, 0, 256},
        {[](SensorSettings& s) { s.midiChannel = INT32_MIN; }, MIDI_CHANNEL_LABEL, INT32_MIN + 1LL, 1},
        {[](SensorSettings& s) { s.midiCC = 128; }, MIDI_CC_LABEL, 128, 128},
        {[](SensorSettings& s) { s.midiCC = -1; }, MIDI_CC_LABEL, -1, 255},
        {[](SensorSettings& s) { s.midiCC = INT32_MAX; }, MIDI_CC_LABEL, INT32_MAX, 255},
        {[](SensorSettings& s) { s.midiMessage = 5; }, MIDI_MESSAGE_LABEL, 5, 0},
        {[](SensorSettings& s) { s.midiMessage = -1; }, MIDI_MESSAGE_LABEL, -1, 0},
        {[](SensorSettings& s) { s.jackPolarity = 2; }, JACK_POLARITY_LABEL, 2, 1},
        {[](SensorSettings& s) { s.jackPolarity = -1; }, JACK_POLARITY_LABEL, -1, 1},
    };
    for (const Case& c : cases) {
        SensorSettings sensor = DefaultSensorSettings(0);
        c.craft(sensor);
        SCOPED_TRACE(c.label + " " + std::to_string(c.value));
        const std::vector<FieldOutOfRange> outside = FieldsOutOfRange(sensor);
        ASSERT_EQ(outside.size(), 1u);
        EXPECT_EQ(outside[0].label, c.label);
        EXPECT_EQ(outside[0].value, c.value);
        EXPECT_FALSE(outside[0].parameter);
        EXPECT_EQ(outside[0].sent, c.sent);
        EXPECT_EQ(outside[0].sent, Received(c.label, sensor));
    }
}

// A parameter is said with what the settings the window holds for it send: the slider's
// value, within the range, not the file's.
TEST(SettingRangesTest, AParameterIsSentAsTheWindowHoldsIt)
{
    SensorSettings held = DefaultSensorSettings(0);
    held.parameters[PARAM_BENDING] = 999;
    held.parameters[PARAM_DECAY_FILTER] = INT32_MIN;
    SensorSettings shown = held;
    shown.parameters[PARAM_BENDING] = PARAMETER_MAX;
    shown.parameters[PARAM_DECAY_FILTER] = 0;
    const std::vector<FieldOutOfRange> outside = FieldsOutOfRange(held, shown);
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(outside[0].label, std::string(PARAMETER_LABELS[PARAM_BENDING]));
    EXPECT_EQ(outside[0].value, 999);
    EXPECT_EQ(outside[0].sent, 254);
    EXPECT_TRUE(outside[0].parameter);
    EXPECT_EQ(outside[1].label, std::string(PARAMETER_LABELS[PARAM_DECAY_FILTER]));
    EXPECT_EQ(outside[1].value, INT32_MIN);
    EXPECT_EQ(outside[1].sent, 0);
    EXPECT_TRUE(FieldsOutOfRange(shown).empty());
}

}  // namespace
