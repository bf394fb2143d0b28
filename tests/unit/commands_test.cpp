// The unit's command set, byte for byte, against bytes written out here.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/unit/commands.h"

using namespace midi_pedal;

namespace {

using R = OutputReport;

// An OutputReport is nine bytes: a leading 0x00, the kind of report at index 1, its arguments,
// then zeros. Whole arrays are compared, so the padding is pinned too.
TEST(CommandBytesTest, EachKindOfReport)
{
    EXPECT_EQ(ControlChangeReport(0xB0, 0x53, 0x04), (R{0x00, 0x0B, 0xB0, 0x53, 0x04, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(ControlChangeReport(0xB0, 0x30, 0x7F), (R{0x00, 0x0B, 0xB0, 0x30, 0x7F, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(ReadParameterReport(0, 3), (R{0x00, 0x11, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(WriteParameterReport(0, 5, 254), (R{0x00, 0x10, 0x00, 0x05, 0xFE, 0x00, 0x00, 0x00, 0x00}));
    // A value wider than a byte is cut to its low byte: 0x1FF goes out as 0xFF, and nothing spills
    // into the byte after it.
    EXPECT_EQ(WriteParameterReport(0, 7, 0x1FF), (R{0x00, 0x10, 0x00, 0x07, 0xFF, 0x00, 0x00, 0x00, 0x00}));
    // This query and the poll below share the kind 0xF0; only the bytes after it tell them apart.
    EXPECT_EQ(ReadMidiSettingsReport(0), (R{0x00, 0xF0, 0xF0, 0x53, 0xFF, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(PollReport(), (R{0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    EXPECT_TRUE(IsControlChange(ControlChangeReport(0xB0, 0x10, 0)));
    EXPECT_FALSE(IsControlChange(WriteParameterReport(0, 0, 0)));
}

TEST(MessageCodesTest, BothDirectionsWithTheirFallbacks)
{
    const struct {
        int32_t message;
        uint8_t code;
    } table[] = {{0, 0x0B}, {1, 0x0D}, {2, 0x0E}, {3, 0x2E}, {4, 0x3E}};
    // Each pair is checked both ways, so a message uploaded as 0x2E must read back as 3.
    for (const auto& row : table) {
        EXPECT_EQ(MessageCodeFor(row.message), row.code) << row.message;
        EXPECT_EQ(MessageFromCode(row.code), row.message) << int(row.code);
    }
    // 0x0D is the code of message 1, but taken as a message number it is 13, beyond the last one
    // (4), so it falls back as well.
    for (int32_t other : {-1, 5, 255, 0x0D})
        EXPECT_EQ(MessageCodeFor(other), 0x0B) << other;
    // Unknown codes give message 0, whose own code is 0x0B: both directions fall back to the same
    // message.
    for (uint8_t other : {0x00, 0x0C, 0x1E, 0x3F, 0xFF})
        EXPECT_EQ(MessageFromCode(other), 0) << int(other);
}

// Replies are eight bytes without the leading 0x00, so the kind is at index 0, the sensor at 1,
// the parameter at 2 and the value at 3.
TEST(ReadBackDecodingTest, ParameterReplyMustEchoTheQuestion)
{
    EXPECT_EQ(ParameterFromReply(InputReport{0x11, 0x00, 0x03, 0x7F, 0, 0, 0, 0}, 0, 3), 127);
    // The bytes after the value play no part: the 9s change nothing.
    EXPECT_EQ(ParameterFromReply(InputReport{0x11, 0x00, 0x03, 0xFE, 9, 9, 9, 9}, 0, 3), 254);
    // Any other echo gives the parameter's default (254 for parameter 3, 127 for 0).
    EXPECT_EQ(ParameterFromReply(InputReport{0x11, 0x00, 0x02, 0x7F, 0, 0, 0, 0}, 0, 3), 254);
    // The kind is part of the echo: 0x10, a write, does not answer a 0x11 read even with sensor
    // and parameter right.
    EXPECT_EQ(ParameterFromReply(InputReport{0x10, 0x00, 0x03, 0x7F, 0, 0, 0, 0}, 0, 3), 254);
    // Sensor 1 answers a question put to sensor 0, so its value 5 is dropped for the default.
    EXPECT_EQ(ParameterFromReply(InputReport{0x11, 0x01, 0x00, 0x05, 0, 0, 0, 0}, 0, 0), 127);
}

TEST(ReadBackDecodingTest, MidiSettingsAreStoredUnchecked)
{
    SensorSettings s = DefaultSensorSettings(0);
    // Bytes 1 to 5 hold channel, controller, extra setting, message code and polarity. The odd
    // values around them would show up in a field if the offsets slipped.
    ApplyMidiSettingsReply(InputReport{0xAA, 15, 64, 200, 0x2E, 1, 0xBB, 0xCC}, s);
    EXPECT_EQ(s.midiChannel, 15);
    EXPECT_EQ(s.midiCC, 64);
    EXPECT_EQ(s.extraSetting, 200);
    EXPECT_EQ(s.midiMessage, 3);
    EXPECT_EQ(s.jackPolarity, 1);

    // Channel 40, controller 200 and polarity 7 are kept as they came. Only the message is
    // translated: the unknown code 0x0C must replace the 3 left by the first reply with 0.
    ApplyMidiSettingsReply(InputReport{0, 40, 200, 0, 0x0C, 7, 0, 0}, s);
    EXPECT_EQ(s.midiChannel, 40);
    EXPECT_EQ(s.midiCC, 200);
    EXPECT_EQ(s.midiMessage, 0);
    EXPECT_EQ(s.jackPolarity, 7);
}

// The upload of one sensor, written out from the protocol's table.
std::vector<R> ExpectedUpload(const SensorSettings& s, const std::vector<uint8_t>& curve, uint8_t attackHigh,
                              uint8_t attackLow, uint8_t decayHigh, uint8_t decayLow, uint8_t messageCode,
                              uint8_t polarity, const std::vector<uint8_t>& parameters)
{
    auto cc = [](uint8_t c, uint8_t v) { return R{0x00, 0x0B, 0xB0, c, v, 0x00, 0x00, 0x00, 0x00}; };
    std::vector<R> expected;
    expected.push_back(cc(0x53, 0x04));
    // Each curve point takes two reports, its index on 0x10 and then its value on 0x30, so 128
    // points make 256 reports.
    for (int k = 0; k < 128; ++k) {
        expected.push_back(cc(0x10, static_cast<uint8_t>(k)));
        expected.push_back(cc(0x30, curve[k]));
    }
    expected.push_back(cc(0x11, attackHigh));
    expected.push_back(cc(0x31, attackLow));
    expected.push_back(cc(0x12, decayHigh));
    expected.push_back(cc(0x32, decayLow));
    expected.push_back(cc(0x50, static_cast<uint8_t>(s.midiChannel)));
    expected.push_back(cc(0x51, static_cast<uint8_t>(s.midiCC)));
    expected.push_back(cc(0x52, static_cast<uint8_t>(s.extraSetting)));
    // Controller 0x53 also carried the opening 0x04, so message code and polarity are told apart
    // by value and place alone.
    expected.push_back(cc(0x53, messageCode));
    expected.push_back(cc(0x53, polarity));
    for (uint8_t j = 0; j < 8; ++j)
        expected.push_back(R{0x00, 0x10, 0x00, j, parameters[j], 0x00, 0x00, 0x00, 0x00});
    return expected;
}

TEST(UploadSequenceTest, AllReportsOfOneSensorInOrder)
{
    std::array<SensorSettings, SENSOR_COUNT> sensors{DefaultSensorSettings(0)};
    SensorSettings& s = sensors[0];
    std::vector<uint8_t> curve;
    for (int k = 0; k < 128; ++k) {
        // 7 shares no factor with 128, so each value from 0 to 127 occurs exactly once and a
        // misplaced point is noticed; step 19 gives 133 % 128 = 5.
        s.curveTable[k] = (k * 7) % 128;
        curve.push_back(static_cast<uint8_t>((k * 7) % 128));
    }
    // Coefficients go out as two 7-bit halves: 16383 is 0x7F, 0x7F, and 489 = 3 * 128 + 105 is
    // 0x03, 0x69.
    s.attackCoefficient = 16383;
    s.decayCoefficient = 489;
    s.midiChannel = 15;
    s.midiCC = 200;  // the low byte goes out, not masked to 7 bits
    s.extraSetting = 255;
    s.midiMessage = 3;
    s.jackPolarity = 1;
    const std::vector<uint8_t> parameters = {254, 1, 2, 3, 4, 5, 6, 0};
    for (int j = 0; j < 8; ++j)
        s.parameters[j] = parameters[j];

    const std::vector<R> upload = UploadSequence(sensors);
    ASSERT_EQ(upload.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    EXPECT_EQ(upload, ExpectedUpload(s, curve, 0x7F, 0x7F, 0x03, 0x69, 0x2E, 0x03, parameters));
    // 1 opening + 256 curve + 4 coefficient + 3 setting + 2 for message and polarity = 266; the 8
    // parameter writes are not control changes.
    EXPECT_EQ(std::count_if(upload.begin(), upload.end(), IsControlChange), 266);
}

TEST(UploadSequenceTest, FallbacksAndInactiveSensors)
{
    std::array<SensorSettings, SENSOR_COUNT> sensors{DefaultSensorSettings(0)};
    SensorSettings& s = sensors[0];
    s.midiMessage = 9;
    s.jackPolarity = 0;
    const std::vector<R> upload = UploadSequence(sensors);
    // Must stop the test on a wrong size, since fixed positions are indexed next.
    ASSERT_EQ(upload.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    EXPECT_EQ(upload[264], (R{0x00, 0x0B, 0xB0, 0x53, 0x0B, 0, 0, 0, 0}));  // unknown message: Control Change
    EXPECT_EQ(upload[265], (R{0x00, 0x0B, 0xB0, 0x53, 0x02, 0, 0, 0, 0}));  // last control change: polarity

    // An inactive sensor adds no reports at all, not even the opening one.
    s.active = false;
    EXPECT_TRUE(UploadSequence(sensors).empty());
}

}  // namespace
