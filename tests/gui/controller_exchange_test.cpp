// The window's two exchanges with the unit: the bytes they write, their reply timeouts,
// and every way they fail, against the virtual pedal unit.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "controller/error.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "virtual_pedal.h"

namespace {

namespace vp = virtual_pedal;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Truncates to whole milliseconds, so 949.9 ms reads as 949. The lower bounds in the tests sit 1
// ms under the nominal time for that reason.
long ElapsedMs(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// The window connected to one virtual unit; each test talks to it directly, without
// running the event loop, so that no poll comes in between.
class ExchangeTest : public MainFrameTest {
protected:
    // The unit has to be attached before the window looks for one: SetUp asserts a device as soon
    // as the base set-up returns.
    void SetUpUnit() override
    {
        vp::Reset();
        unit = vp::AddUnit();
    }

    void SetUp() override
    {
        MainFrameTest::SetUp();
        ASSERT_NE(MainFrameProbe(frame).Device(), nullptr);
        // Connecting has already exchanged reports with the unit. Clearing them lets a test count
        // its own from index 0.
        vp::ClearHistory(unit);
    }

    void TearDown() override
    {
        // The window is torn down while its unit still exists; the units go only afterwards.
        MainFrameTest::TearDown();
        vp::Reset();
    }

    // The message SendControl throws, or "(nothing thrown)".
    std::string SendControlFailure()
    {
        try {
            // Only Error is caught here. An exception of another type leaves the helper and fails
            // the test.
            frame->SendControl(0xB0, 0x53, 0x04);
        } catch (const Error& e) {
            EXPECT_EQ(e.GetMessage(), e.what());
            return e.what();
        }
        // The parentheses keep this apart from real messages, so one EXPECT_EQ on the returned
        // string covers success and failure alike.
        return "(nothing thrown)";
    }

    // Sends the same report as a poll and drops the reply. ExchangeReport signals failure by
    // returning false, where SendControl throws.
    bool ExchangeOk()
    {
        InputReport reply{};
        return frame->ExchangeReport(OutputReport{0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, reply);
    }

    int unit = -1;
};

TEST_F(ExchangeTest, ControlChangeAndRawReportGoOutWholeAndGetOneReplyEach)
{
    frame->SendControl(0xB0, 0x51, 0x40);
    InputReport reply{};
    ASSERT_TRUE(frame->ExchangeReport(OutputReport{0x00, 0x11, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}, reply));
    // The reply is 8 bytes, one fewer than the report, as it has no leading 0x00. It repeats 11 00
    // 03, then gives the value 0xFE, which is 254.
    EXPECT_EQ(reply, (InputReport{0x11, 0x00, 0x03, 0xFE, 0x00, 0x00, 0x00, 0x00}));  // factory parameter 3

    const std::vector<vp::Exchange> history = vp::History(unit);
    // Fatal on purpose, since the lines below index both entries.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].report, (vp::Report{0x00, 0x0B, 0xB0, 0x51, 0x40, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(history[1].report, (vp::Report{0x00, 0x11, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(history[0].reply.has_value());
    EXPECT_TRUE(history[1].reply.has_value());
}

TEST_F(ExchangeTest, AnyEightByteReplyCompletesSendControl)
{
    // All zeros, all ones, and what looks like an answer about parameter 7: the content must not
    // matter, only the length.
    for (const vp::Reply& content : {vp::Reply{}, vp::Reply{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                     vp::Reply{0x11, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00}}) {
        vp::SetReplyContent(unit, content);
        EXPECT_EQ(SendControlFailure(), "(nothing thrown)");
    }
}

TEST_F(ExchangeTest, SendControlWaitsOneSecondForItsReply)
{
    // 950 and 1050 ms lie 50 ms either side of the 1000 ms timeout.
    vp::SetLatency(unit, milliseconds(950));
    Clock::time_point start = Clock::now();
    EXPECT_EQ(SendControlFailure(), "(nothing thrown)");
    EXPECT_GE(ElapsedMs(start), 949);

    vp::SetLatency(unit, milliseconds(1050));
    start = Clock::now();
    EXPECT_EQ(SendControlFailure(), "no reply within 1000 ms");
    EXPECT_GE(ElapsedMs(start), 999);
    // Returning before 1050 ms shows that the timeout ended the wait, not the late reply.
    EXPECT_LT(ElapsedMs(start), 1050);
}

TEST_F(ExchangeTest, ExchangeReportWaitsATenthOfASecondForItsReply)
{
    // Same method as above around 100 ms: 80 ms must succeed, 130 ms must fail before the reply is
    // due.
    vp::SetLatency(unit, milliseconds(80));
    Clock::time_point start = Clock::now();
    EXPECT_TRUE(ExchangeOk());
    EXPECT_GE(ElapsedMs(start), 79);

    vp::SetLatency(unit, milliseconds(130));
    start = Clock::now();
    EXPECT_FALSE(ExchangeOk());
    EXPECT_GE(ElapsedMs(start), 99);
    EXPECT_LT(ElapsedMs(start), 130);
}

// Every failure of the exchange, with the message SendControl carries for it. The
// hidapi text is used when there is one; "Success" or none gives a plain description.
TEST_F(ExchangeTest, EveryFailureFailsBothExchangesWithItsMessage)
{
    // `inject` takes the unit's index as an argument because each row attaches new units after the
    // table is built. A complete write is 9 bytes, so both 8 and 65 count as failures.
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
             // The short write only provokes a failure; this row is about the text reported for
             // it.
             vp::SetWriteResult(u, 8);
             vp::SetErrorText(u, vp::ErrorText::Missing);
         }, "write to controller failed"},
        {"error text with format characters", [](int u) {
             // The text must arrive character for character, never be used as a format string.
             vp::SetWriteResult(u, 8);
             vp::SetErrorText(u, vp::ErrorText::Fixed, L"odd %s%n text");
         }, "odd %s%n text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.situation);
        // A fresh unit and connection for each row.
        vp::Reset();
        unit = vp::AddUnit();
        ASSERT_TRUE(frame->ConnectController());
        // Injected after connecting, so that the fault hits the exchange under test and not the
        // connection's own reports.
        row.inject(unit);
        EXPECT_FALSE(ExchangeOk());

        // The first exchange may have used up the fault or left the unit unplugged, so SendControl
        // gets a new unit too.
        vp::Reset();
        unit = vp::AddUnit();
        ASSERT_TRUE(frame->ConnectController());
        row.inject(unit);
        EXPECT_EQ(SendControlFailure(), row.message);
    }
}

TEST_F(ExchangeTest, TimeoutWithoutErrorTextSaysWhichTimeoutRanOut)
{
    // Stays in force for both calls, so each runs into its own timeout.
    vp::SetRepliesDropped(unit, true);
    EXPECT_FALSE(ExchangeOk());
    EXPECT_EQ(SendControlFailure(), "no reply within 1000 ms");
}

// Without a device SendControl refuses before writing anything.
class NoDeviceExchangeTest : public MainFrameTest {
protected:
    // No unit is added, so the window comes up without a device.
    void SetUpUnit() override { vp::Reset(); }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        vp::Reset();
    }
};

TEST_F(NoDeviceExchangeTest, SendControlThrowsNoControllersFoundAndWritesNothing)
{
    ASSERT_EQ(MainFrameProbe(frame).Device(), nullptr);
    // Attached after the window was built: SendControl must not connect by itself, and the history
    // can show that nothing was written.
    const int unit = vp::AddUnit();  // attached, but not connected yet
    try {
        frame->SendControl(0xB0, 0x53, 0x01);
        // Not fatal, so the history is still checked below.
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "No controllers found");
    }
    EXPECT_TRUE(vp::History(unit).empty());
}

}  // namespace
