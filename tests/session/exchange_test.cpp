// The session's two exchanges with the unit: the bytes they write, their reply
// timeouts, and every way they fail, against the virtual pedal unit, without a window.
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/unit/commands.h"
#include "core/unit/error.h"
#include "core/unit/unit_session.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

namespace {

namespace vp = virtual_pedal;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

long ElapsedMs(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// A session with one virtual unit open.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vp::Reset();
        unit = vp::AddUnit();
        ASSERT_TRUE(Connect());
        vp::ClearHistory(unit);
    }

    void TearDown() override
    {
        session.Close();
        vp::Reset();
    }

    bool Connect()
    {
        const std::vector<UnitInfo> units = UnitSession::Enumerate();
        return !units.empty() && !session.Open(units.front());
    }

    // The message SendControl throws, or "(nothing thrown)".
    std::string SendControlFailure()
    {
        try {
            session.SendControl(0xB0, 0x53, 0x04);
        } catch (const Error& e) {
            EXPECT_EQ(e.GetMessage(), e.what());
            return e.what();
        }
        return "(nothing thrown)";
    }

    bool ExchangeOk()
    {
        InputReport reply{};
        return session.ExchangeReport(OutputReport{0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, reply);
    }

    UnitSession session;
    int unit = -1;
};

TEST_F(ExchangeTest, ControlChangeAndRawReportGoOutWholeAndGetOneReplyEach)
{
    session.SendControl(0xB0, 0x51, 0x40);
    InputReport reply{};
    ASSERT_TRUE(session.ExchangeReport(OutputReport{0x00, 0x11, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}, reply));
    EXPECT_EQ(reply, (InputReport{0x11, 0x00, 0x03, 0xFE, 0x00, 0x00, 0x00, 0x00}));  // factory parameter 3

    const std::vector<vp::Exchange> history = vp::History(unit);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].report, (vp::Report{0x00, 0x0B, 0xB0, 0x51, 0x40, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(history[1].report, (vp::Report{0x00, 0x11, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(history[0].reply.has_value());
    EXPECT_TRUE(history[1].reply.has_value());
}

TEST_F(ExchangeTest, AnyEightByteReplyCompletesSendControl)
{
    for (const vp::Reply& content : {vp::Reply{}, vp::Reply{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                     vp::Reply{0x11, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00}}) {
        vp::SetReplyContent(unit, content);
        EXPECT_EQ(SendControlFailure(), "(nothing thrown)");
    }
}

// Each exchange waits its own timeout: a reply just inside it completes the exchange, one
// just outside fails it when the timeout runs out, not when the reply comes.
TEST_F(ExchangeTest, EachExchangeWaitsItsOwnTimeoutForTheReply)
{
    const struct {
        const char* exchange;
        std::function<std::string()> run;  // "" when the exchange succeeded
        int timeoutMs;
        int insideMs;
        int outsideMs;
        const char* failure;
    } rows[] = {
        {"control change", [this] {
             const std::string failure = SendControlFailure();
             return failure == "(nothing thrown)" ? std::string() : failure;
         }, CONTROL_REPLY_TIMEOUT_MS, 950, 1050, "no reply within 1000 ms"},
        {"raw report", [this] { return ExchangeOk() ? std::string() : std::string("failed"); },
         RAW_REPLY_TIMEOUT_MS, 80, 130, "failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.exchange);
        vp::SetLatency(unit, milliseconds(row.insideMs));
        Clock::time_point start = Clock::now();
        EXPECT_EQ(row.run(), "");
        EXPECT_GE(ElapsedMs(start), row.insideMs - 1);

        vp::SetLatency(unit, milliseconds(row.outsideMs));
        start = Clock::now();
        EXPECT_EQ(row.run(), row.failure);
        EXPECT_GE(ElapsedMs(start), row.timeoutMs - 1);
        EXPECT_LT(ElapsedMs(start), row.outsideMs);
        // The late reply is left to arrive before the next row.
        vp::Reset();
        unit = vp::AddUnit();
        ASSERT_TRUE(Connect());
    }
}

// Every failure of the exchange, with the message SendControl carries for it. The
// hidapi text is used when there is one; "Success" or none gives a plain description.
TEST_F(ExchangeTest, EveryFailureFailsBothExchangesWithItsMessage)
{
    const struct {
        const char* situation;
        std::function<void(int)> inject;
        const char* message;
    } rows[] = {
        {"write takes 8 bytes", [](int u) { vp::SetWriteResult(u, 8); }, "write to controller failed"},
        {"write takes 65 bytes", [](int u) { vp::SetWriteResult(u, 65); }, "write to controller failed"},
        {"write fails", [](int u) { vp::SetWriteResult(u, -1); }, "Input/output error"},
        {"short reply", [](int u) { vp::SetReplyLength(u, 5); }, "short reply from controller"},
        {"unit unplugged", [](int u) { vp::Unplug(u); }, "No such device"},
        {"unplugged before replying", [](int u) { vp::UnplugAtExchange(u, 1); },
         "hid_read_timeout: unexpected poll error (device disconnected)"},
        {"no error text", [](int u) {
             vp::SetWriteResult(u, 8);
             vp::SetErrorText(u, vp::ErrorText::Missing);
         }, "write to controller failed"},
        // Before, a read that failed at once without a text read as a timeout.
        {"unplugged before replying, no error text", [](int u) {
             vp::UnplugAtExchange(u, 1);
             vp::SetErrorText(u, vp::ErrorText::Missing);
         }, "read from controller failed"},
        {"error text with format characters", [](int u) {
             vp::SetWriteResult(u, 8);
             vp::SetErrorText(u, vp::ErrorText::Fixed, L"odd %s%n text");
         }, "odd %s%n text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.situation);
        // A fresh unit and connection for each row.
        vp::Reset();
        unit = vp::AddUnit();
        ASSERT_TRUE(Connect());
        row.inject(unit);
        EXPECT_FALSE(ExchangeOk());

        vp::Reset();
        unit = vp::AddUnit();
        ASSERT_TRUE(Connect());
        row.inject(unit);
        EXPECT_EQ(SendControlFailure(), row.message);
    }
}

TEST_F(ExchangeTest, TimeoutWithoutErrorTextSaysWhichTimeoutRanOut)
{
    vp::SetRepliesDropped(unit, true);
    EXPECT_FALSE(ExchangeOk());
    EXPECT_EQ(SendControlFailure(), "no reply within 1000 ms");
}

// A reply later than its request's timeout and the grace after it arrives while the next
// request waits. Where the reply's shape shows it cannot be the next one's answer (read-
// parameter replies echo their command and sensor, MIDI settings replies their command), it
// is dropped and the right answer is taken; before, the late one was taken instead.
TEST_F(ExchangeTest, ALateReplyIsNotTakenForTheNextAnswerItsShapeTellsApart)
{
    const struct {
        const char* name;
        OutputReport late;
        OutputReport next;
        uint8_t command;  // byte 0 of the next request's reply
        int echoedSensor;  // byte 1 of it, -1 when it does not echo one
    } rows[] = {
        {"MIDI settings, then a parameter", ReadMidiSettingsReport(1), ReadParameterReport(0, 2), CMD_READ_PARAMETER, 0},
        {"a parameter, then MIDI settings", ReadParameterReport(1, 3), ReadMidiSettingsReport(0), CMD_QUERY, -1},
        {"another sensor's parameter", ReadParameterReport(1, 2), ReadParameterReport(0, 2), CMD_READ_PARAMETER, 0},
        {"the same sensor's other parameter", ReadParameterReport(0, 1), ReadParameterReport(0, 2), CMD_READ_PARAMETER,
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        vp::Reset();
        unit = vp::AddUnit();
        ASSERT_TRUE(Connect());
        // Later than the timeout and the grace of one more (2 x 100 ms) that the next
        // exchange waits for it, but within the next one's own timeout.
        vp::SetLatency(unit, milliseconds(250));
        InputReport reply{};
        ASSERT_FALSE(session.ExchangeReport(row.late, reply));
        vp::SetLatency(unit, milliseconds(0));
        ASSERT_TRUE(session.ExchangeReport(row.next, reply));
        EXPECT_EQ(reply[0], row.command);
        if (row.echoedSensor >= 0) {
            EXPECT_EQ(reply[1], row.echoedSensor);
            EXPECT_EQ(reply[2], row.next[3]) << "the parameter asked for";
        }
    }
}

// A read-parameter reply that does not echo its question is still its answer: the parameter
// reads as its default and the read-back goes on, whichever byte of the echo is wrong. Before,
// a wrong command or sensor byte made the exchange wait for another reply, which never came.
TEST_F(ExchangeTest, AReadBackWithAWrongEchoOfAnyKindGivesTheDefaultsAndGoesOn)
{
    vp::UnitConfig stored = vp::FactoryConfig();
    stored.sensors[0].parameters = {200, 40, 10, 240, 5, 250, 30, 60};
    stored.sensors[0].channel = 4;
    stored.sensors[0].controller = 74;
    const std::array<int32_t, PARAMETER_COUNT> storedParameters = {200, 40, 10, 240, 5, 250, 30, 60};
    const std::array<int32_t, PARAMETER_COUNT> defaults = {127, 127, 0, 254, 0, 254, 0, 0};
    const struct {
        const char* name;
        vp::EchoFault fault;
        std::array<int32_t, PARAMETER_COUNT> expected;
    } rows[] = {
        {"right echo", vp::EchoFault::None, storedParameters},
        {"another parameter", vp::EchoFault::Parameter, defaults},
        {"another command byte", vp::EchoFault::Command, defaults},
        {"another sensor", vp::EchoFault::Sensor, defaults},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        vp::SetPermanentConfig(unit, stored);
        vp::SetEchoFault(unit, row.fault);
        vp::ClearHistory(unit);
        SensorArray sensors{};
        sensors[0] = DefaultSensorSettings(0);
        sensors[0].parameters.values = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_NO_THROW(session.ReadBack(sensors, UnitSession::MidiSettingsLoss::Fails));
        EXPECT_EQ(sensors[0].parameters.values, row.expected);
        EXPECT_EQ(sensors[0].midiChannel, 4);
        EXPECT_EQ(sensors[0].midiCC, 74);
        EXPECT_EQ(vp::History(unit).size(), 9u) << "eight parameters and the MIDI settings, one reply each";
    }
}

// A late reply that came within the grace the next exchange waits for is no longer owed: a
// reply with a wrong echo after it is still the answer to its own question.
TEST_F(ExchangeTest, AWrongEchoAfterALateReplyThatCameInTimeIsStillTheAnswer)
{
    vp::SetLatency(unit, milliseconds(150));  // after the 100 ms timeout, inside the grace of 100 more
    InputReport reply{};
    ASSERT_FALSE(session.ExchangeReport(ReadParameterReport(0, 1), reply));
    vp::SetLatency(unit, milliseconds(0));
    vp::SetEchoFault(unit, vp::EchoFault::Command);
    ASSERT_TRUE(session.ExchangeReport(ReadParameterReport(0, 2), reply));
    EXPECT_EQ(reply[0], 0x12);
    EXPECT_EQ(reply[2], 0x02);
}

// Without an open unit the exchanges refuse before writing anything.
TEST(NoDeviceExchangeTest, SendControlThrowsNoControllersFoundAndWritesNothing)
{
    vp::Reset();
    const int unit = vp::AddUnit();  // attached, but not opened
    UnitSession session;
    try {
        session.SendControl(0xB0, 0x53, 0x01);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "No controllers found");
    }
    InputReport reply{};
    EXPECT_FALSE(session.ExchangeReport(OutputReport{}, reply));
    EXPECT_FALSE(session.Poll());
    EXPECT_TRUE(vp::History(unit).empty());
    vp::Reset();
}

}  // namespace
