// The virtual unit's model on its own: the upload order configures it, the read-back
// answers from the permanent store, make-permanent copies into it, the poll reads
// the uploaded curve at the pedal's position.
#include "unit_fixture.h"

using namespace midi_pedal;

namespace {

using ModelTest = OpenUnitTest;

// Channel, controller, extra setting, message code and polarity of a MIDI settings reply.
using MidiBytes = std::array<uint8_t, 5>;
MidiBytes MidiFields(const Bytes8& reply)
{
    return {reply[1], reply[2], reply[3], reply[4], reply[5]};
}

// A configuration unlike the factory one, sent in the upload's order for sensor 0.
void UploadDistinctConfiguration(OpenUnitTest& test, uint8_t polarityValue = 0x03)
{
    test.ControlChange(0x53, 0x04);
    for (int k = 0; k < 128; ++k) {
        test.ControlChange(0x10, static_cast<uint8_t>(k));
        test.ControlChange(0x30, static_cast<uint8_t>(127 - k));
    }
    test.ControlChange(0x11, 0x7F);
    test.ControlChange(0x31, 0x7E);
    test.ControlChange(0x12, 0x03);
    test.ControlChange(0x32, 0x69);
    test.ControlChange(0x50, 15);
    test.ControlChange(0x51, 64);
    test.ControlChange(0x52, 200);
    test.ControlChange(0x53, 0x2E);
    test.ControlChange(0x53, polarityValue);
    const uint8_t parameters[8] = {200, 10, 5, 250, 20, 230, 7, 254};
    for (uint8_t j = 0; j < 8; ++j)
        test.Exchange({0x10, 0x00, j, parameters[j]});
}

vp::SensorConfig DistinctSensorConfig()
{
    vp::SensorConfig s;
    for (int k = 0; k < 128; ++k)
        s.curve[k] = static_cast<uint8_t>(127 - k);
    s.attackHigh = 0x7F;
    s.attackLow = 0x7E;
    s.decayHigh = 0x03;
    s.decayLow = 0x69;
    s.channel = 15;
    s.controller = 64;
    s.extraSetting = 200;
    s.messageCode = 0x2E;
    s.polarity = 1;
    s.parameters = {200, 10, 5, 250, 20, 230, 7, 254};
    return s;
}

TEST_F(ModelTest, UploadInItsOrderSetsTheCurrentConfigurationOnly)
{
    UploadDistinctConfiguration(*this);

    const vp::UnitConfig current = vp::CurrentConfig(unit);
    EXPECT_EQ(current.sensors[0], DistinctSensorConfig());
    // Other sensor slots and the permanent store are untouched.
    EXPECT_EQ(current.sensors[1], vp::FactoryConfig().sensors[1]);
    EXPECT_EQ(vp::PermanentConfig(unit), vp::FactoryConfig());
}

TEST_F(ModelTest, StartOfConfigurationSelectsTheSensorSlot)
{
    ControlChange(0x53, 0x05);  // sensor 1
    ControlChange(0x50, 9);
    ControlChange(0x53, 0x02);
    ControlChange(0x53, 0x04);  // back to sensor 0
    ControlChange(0x50, 3);

    const vp::UnitConfig current = vp::CurrentConfig(unit);
    EXPECT_EQ(current.sensors[1].channel, 9);
    EXPECT_EQ(current.sensors[0].channel, 3);
}

TEST_F(ModelTest, ReadBackAnswersFromThePermanentStoreUntilMadePermanent)
{
    UploadDistinctConfiguration(*this);

    // Before make-permanent: the factory values.
    EXPECT_EQ(Exchange({0x11, 0x00, 0x03}), (Bytes8{0x11, 0x00, 0x03, 254, 0, 0, 0, 0}));
    EXPECT_EQ(MidiFields(Exchange({0xF0, 0xF0, 0x53, 0xFF})), (MidiBytes{0, 11, 9, 0x0B, 0}));

    ControlChange(0x53, 0x01);
    EXPECT_EQ(vp::PermanentConfig(unit).sensors[0], DistinctSensorConfig());

    for (uint8_t j = 0; j < 8; ++j) {
        const Bytes8 reply = Exchange({0x11, 0x00, j});
        EXPECT_EQ(reply[0], 0x11);
        EXPECT_EQ(reply[1], 0x00);
        EXPECT_EQ(reply[2], j);
        EXPECT_EQ(reply[3], DistinctSensorConfig().parameters[j]) << "parameter " << int(j);
    }
    EXPECT_EQ(MidiFields(Exchange({0xF0, 0xF0, 0x53, 0xFF})), (MidiBytes{15, 64, 200, 0x2E, 1}));
}

TEST_F(ModelTest, FaultyStoreFlipsOnlyTheChosenParameterAndNotTheCurrentConfiguration)
{
    vp::SetStoreCorruption(unit, 3);  // Sensor Max
    UploadDistinctConfiguration(*this);
    ControlChange(0x53, 0x01);

    vp::SensorConfig expected = DistinctSensorConfig();
    expected.parameters[3] ^= 0x01;
    EXPECT_EQ(vp::PermanentConfig(unit).sensors[0], expected);
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0], DistinctSensorConfig());

    vp::SetStoreCorruption(unit, -1);
    ControlChange(0x53, 0x01);
    EXPECT_EQ(vp::PermanentConfig(unit).sensors[0], DistinctSensorConfig());
}

TEST_F(ModelTest, ReplugStartsFromThePermanentStore)
{
    UploadDistinctConfiguration(*this);
    hid_close(device);
    device = nullptr;

    vp::Unplug(unit);
    vp::Replug(unit);
    EXPECT_EQ(vp::CurrentConfig(unit), vp::FactoryConfig());
}

TEST_F(ModelTest, WrongEchoNamesAnotherParameter)
{
    vp::SetWrongEcho(unit, true);
    const Bytes8 reply = Exchange({0x11, 0x00, 0x03});
    EXPECT_EQ(reply[0], 0x11);
    EXPECT_EQ(reply[1], 0x00);
    EXPECT_NE(reply[2], 0x03);
}

// Each echo fault gets exactly one byte of the read-parameter echo wrong and still answers
// with the value asked for (factory parameter 3 is 254).
TEST_F(ModelTest, EachEchoFaultGetsItsOwnByteWrong)
{
    const struct {
        vp::EchoFault fault;
        Bytes8 reply;
    } rows[] = {
        {vp::EchoFault::None, {0x11, 0x00, 0x03, 0xFE, 0, 0, 0, 0}},
        {vp::EchoFault::Parameter, {0x11, 0x00, 0x02, 0xFE, 0, 0, 0, 0}},
        {vp::EchoFault::Command, {0x12, 0x00, 0x03, 0xFE, 0, 0, 0, 0}},
        {vp::EchoFault::Sensor, {0x11, 0x01, 0x03, 0xFE, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.fault));
        vp::SetEchoFault(unit, row.fault);
        EXPECT_EQ(Exchange({0x11, 0x00, 0x03}), row.reply);
    }
}

TEST_F(ModelTest, PollReadsTheCurrentCurveAtThePedalWithTheFlagSet)
{
    UploadDistinctConfiguration(*this);  // curve 127 - k
    vp::SetPedalPosition(unit, 100);
    EXPECT_EQ(Exchange({0xF0, 0x00, 0x00, 0x00}), (Bytes8{27, 0, 0, 0, 1, 0, 0, 0}));

    vp::SetPedalPresent(unit, false);
    EXPECT_EQ(Exchange({0xF0, 0x00, 0x00, 0x00}), (Bytes8{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ModelTest, SweepMovesThePedalOverTheWholeTravel)
{
    vp::SetPedalSweep(unit, std::chrono::milliseconds(200));
    int lowest = 255, highest = -1;
    // Sampled until both ends were seen: a loaded machine samples less often, but a
    // sweep that reaches both ends is seen to within a few steps of them sooner or later.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && (lowest > 5 || highest < 122)) {
        const Bytes8 reply = Exchange({0xF0, 0x00, 0x00, 0x00});
        lowest = std::min<int>(lowest, reply[0]);
        highest = std::max<int>(highest, reply[0]);
    }
    EXPECT_LE(lowest, 5);
    EXPECT_GE(highest, 122);
}

TEST_F(ModelTest, EveryCommandGetsOneReply)
{
    // Unknown commands and control changes the unit ignores are answered too.
    for (std::initializer_list<uint8_t> command :
         {std::initializer_list<uint8_t>{0x42, 1, 2, 3}, {0x0B, 0xB0, 0x7F, 0x7F}, {0x0B, 0x90, 0x40, 0x40}})
        Exchange(command);
    Bytes8 reply{};
    EXPECT_EQ(hid_read_timeout(device, reply.data(), reply.size(), 20), 0);
}

}  // namespace
