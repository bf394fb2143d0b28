// The upload and make-permanent on the real window against the virtual unit: the
// bytes of a full upload, its failures, and the "Make permanent" button. An unplug in
// the middle of an upload is part of the fault campaign.
#include <chrono>

#include "core/unit/commands.h"
#include "controller_fixture.h"
#include "support/report_log_times.h"
#include "core/unit/supervision_timing.h"

using namespace midi_pedal;

namespace {

const std::string NAME = "Brannick MIDI Pedal";

// The report for a control change on status byte 0xB0: Cc(0x53, 0x04) gives 00 0B B0 53 04 00 00
// 00 00.
vp::Report Cc(uint8_t controller, uint8_t value)
{
    return vp::Report{0x00, 0x0B, 0xB0, controller, value, 0x00, 0x00, 0x00, 0x00};
}

// A record unlike anything computed, and its upload written out from the protocol.
struct KnownUpload {
    SensorSettings record = DefaultSensorSettings(0);
    std::vector<vp::Report> reports;

    // Fills the record and the expected reports side by side. The reports use literal bytes rather
    // than the program's own encoding, so an encoding error cannot cancel itself out. They add up
    // to 1 + 256 + 9 + 8 = 274.
    KnownUpload()
    {
        // Stays within 0..127 and jumps around: point 1 is 124, point 42 is 1, point 43 is 126.
        // Swapped or skipped points therefore show.
        for (int k = 0; k < CURVE_POINTS; ++k)
            record.curveTable[k] = 127 - (k * 3) % 128;
        // Coefficients travel as two 7-bit halves, high first. 16383 becomes 7F 7F, and 489 = 3 *
        // 128 + 105 becomes 03 69.
        record.attackCoefficient = 16383;
        record.decayCoefficient = 489;
        record.midiChannel = 9;
        record.midiCC = 74;
        // Above 0x7F, so it also shows that this value is sent whole and not cut to 7 bits.
        record.extraSetting = 0xA5;
        record.midiMessage = 4;
        record.jackPolarity = 1;
        const int parameters[8] = {254, 0, 17, 200, 3, 250, 90, 45};
        for (int j = 0; j < 8; ++j)
            record.parameters[j] = parameters[j];

        reports.push_back(Cc(0x53, 0x04));
        // Each point takes two reports, its index to controller 0x10 and then its value to 0x30,
        // so order matters within the pair.
        for (int k = 0; k < 128; ++k) {
            reports.push_back(Cc(0x10, static_cast<uint8_t>(k)));
            reports.push_back(Cc(0x30, static_cast<uint8_t>(127 - (k * 3) % 128)));
        }
        for (const vp::Report& r : {Cc(0x11, 0x7F), Cc(0x31, 0x7F), Cc(0x12, 0x03), Cc(0x32, 0x69), Cc(0x50, 9),
                                    Cc(0x51, 74), Cc(0x52, 0xA5), Cc(0x53, 0x3E), Cc(0x53, 0x03)})
            reports.push_back(r);
        // Here 0x10 is the report's command byte, not a controller number. These eight are raw
        // reports and fall under the shorter timeout of ExchangeReport.
        for (uint8_t j = 0; j < 8; ++j)
            reports.push_back(vp::Report{0x00, 0x10, 0x00, j, static_cast<uint8_t>(parameters[j]), 0, 0, 0, 0});
    }
};

class UploadTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_NE(Probe().Device(), nullptr);
        // Drops the reports of the connection's read-back, so that the tests see only uploads.
        vp::ClearHistory(unit);
    }
};

TEST_F(UploadTest, FullUploadSendsAll274ReportsInOrderAndConfiguresTheUnit)
{
    const KnownUpload known;
    // Written straight into the window's record without moving a slider; the upload has to send
    // the record as it stands.
    Probe().Sensor() = known.record;
    MainFrameProbe(frame).UploadSettings();

    const std::vector<vp::Report> sent = ReportsWithoutPolls(unit);
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    EXPECT_EQ(sent, known.reports);
    for (const vp::Exchange& e : vp::History(unit))
        EXPECT_TRUE(e.reply.has_value());

    // The unit took it as its current configuration, and only that.
    const vp::SensorConfig current = vp::CurrentConfig(unit).sensors[0];
    // Point 1 of the known curve: 127 - 3 = 124.
    EXPECT_EQ(current.curve[1], 124);
    EXPECT_EQ(current.messageCode, 0x3E);
    EXPECT_EQ(current.parameters[0], 254);
    EXPECT_EQ(vp::PermanentConfig(unit), StoredConfig());
}

TEST_F(UploadTest, AnEditUploadsTheComputedConfigurationAQuarterSecondLater)
{
    const std::string reportLog = TestHome() + "/edit-reports.log";
    vp::SetReportLog(reportLog);
    const auto edited = std::chrono::system_clock::now();
    Probe().DragSlider(PARAM_BENDING, 200);
    EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled());
    ASSERT_TRUE(RunEventLoopUntil([&] { return ReportsWithoutPolls(unit).size() >= 274; }, EVENT_DEADLINE_MS));
    // The upload waited for the edits to stop, by the unit's clock: a fixed pause sampled
    // in between would tell more of the machine's load than of the delay.
    const auto uploads = ReportTimes(reportLog, "unit 0 > 00 0B B0 53 04");
    ASSERT_EQ(uploads.size(), 1u);
    const auto stampSlack = std::chrono::milliseconds(5);  // the log's whole milliseconds
    EXPECT_GE(uploads.front() - edited, std::chrono::milliseconds(UPLOAD_DELAY_MS) - stampSlack);

    const SensorSettings& record = Probe().Sensor();
    const std::vector<vp::Report> sent = ReportsWithoutPolls(unit);
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    const vp::SensorConfig current = vp::CurrentConfig(unit).sensors[0];
    for (int k = 0; k < CURVE_POINTS; ++k)
        EXPECT_EQ(current.curve[k], record.curveTable[k]) << k;
    EXPECT_EQ(current.attackHigh, (record.attackCoefficient >> 7) & 0x7F);
    EXPECT_EQ(current.attackLow, record.attackCoefficient & 0x7F);
    EXPECT_EQ(current.parameters[PARAM_BENDING], 200);
    EXPECT_EQ(current.parameters[PARAM_SENSOR_MAX], STORED_PARAMETERS[PARAM_SENSOR_MAX]);
    EXPECT_EQ(current.channel, STORED_CHANNEL);
    EXPECT_EQ(Messages().back(), NAME + " connected") << "a successful upload logs nothing";
}

// A drag is many edits: the unit gets one upload, a quarter second after the last of them,
// judged by the unit's clock. Each upload comes at least 250 ms after the edit before it.
TEST_F(UploadTest, ABurstOfEditsIsUploadedOnce250MsAfterTheLast)
{
    const std::string reportLog = TestHome() + "/burst-reports.log";
    vp::SetReportLog(reportLog);
    std::vector<std::chrono::system_clock::time_point> edits;
    for (int step = 0; step < 6; ++step) {
        if (step > 0)
            RunEventLoopFor(40);  // the pace of a drag: the window runs between its steps
        edits.push_back(std::chrono::system_clock::now());
        Probe().DragSlider(PARAM_BENDING, 100 + 10 * step);
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING] == 150; },
                                  EVENT_DEADLINE_MS));
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Probe().UnitBusy(); }, EVENT_DEADLINE_MS));

    const auto uploads = ReportTimes(reportLog, "unit 0 > 00 0B B0 53 04");
    ASSERT_FALSE(uploads.empty());
    const auto stampSlack = std::chrono::milliseconds(5);  // the log's whole milliseconds
    const auto millisecondsFrom = [](std::chrono::system_clock::time_point from,
                                     std::chrono::system_clock::time_point to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    };
    for (const auto& upload : uploads) {
        auto editBefore = edits.front();
        for (const auto& edit : edits)
            if (edit <= upload)
                editBefore = edit;
        EXPECT_GE(millisecondsFrom(editBefore, upload), 250 - stampSlack.count())
            << "an upload came sooner than a quarter second after an edit";
    }
    EXPECT_GE(millisecondsFrom(edits.back(), uploads.back()), 250 - stampSlack.count());
    // The steps came closer than 250 ms (unless the machine held the test up between two):
    // one upload for the whole burst.
    bool burst = true;
    for (std::size_t e = 1; e < edits.size(); ++e)
        burst = burst && edits[e] - edits[e - 1] < std::chrono::milliseconds(250) - stampSlack;
    if (burst) {
        EXPECT_EQ(uploads.size(), 1u) << "a step of the drag was uploaded on its own";
    }
}

TEST_F(UploadTest, UnitFallingSilentInTheCurveStopsTheUploadThereAndTheNextEditStartsOver)
{
    // Report 1 opens the upload and point k's index is report 2 + 2k, so report 100 is the index
    // of point 49.
    vp::DropReplyAtExchange(unit, 100);
    const std::size_t before = Messages().size();
    MainFrameProbe(frame).UploadSettings();
    // The unanswered report was still written and counts; nothing may follow it.
    EXPECT_EQ(ReportsWithoutPolls(unit).size(), 100u);
    EXPECT_EQ(MessagesFrom(before),
              std::vector<std::string>{"Error communicating with controller: no reply within 1000 ms"});
    // A timeout alone must not drop the connection, or the next upload would find no device.
    EXPECT_NE(Probe().Device(), nullptr);

    vp::ClearHistory(unit);
    MainFrameProbe(frame).UploadSettings();
    const std::vector<vp::Report> sent = ReportsWithoutPolls(unit);
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    // The upload starts again from its opening report instead of resuming at report 101.
    EXPECT_EQ(sent.front(), Cc(0x53, 0x04));
}

TEST_F(UploadTest, FailedParameterWriteIsLoggedWithItsText)
{
    // 1 opening, 256 curve and 9 settings reports come first, so parameter 0 is report 267 and
    // parameter 3 is report 270.
    vp::DropReplyAtExchange(unit, 270);  // WriteParameter 3
    MainFrameProbe(frame).UploadSettings();
    EXPECT_EQ(Messages().back(), "Error communicating with controller: no reply within 100 ms");

    vp::SetWriteResult(unit, 8);
    // Format characters in the error text must reach the log untouched.
    vp::SetErrorText(unit, vp::ErrorText::Fixed, L"%s%s%n %d");
    MainFrameProbe(frame).UploadSettings();
    EXPECT_EQ(Messages().back(), "Error communicating with controller: %s%s%n %d");
}

TEST_F(UploadTest, MakePermanentStoresWhatWasSentAndDisablesTheButton)
{
    Probe().DragSlider(PARAM_SYMMETRY, 30);
    ASSERT_TRUE(Probe().MakePermanentButton()->IsEnabled());
    // The store command keeps what the unit currently holds, so the whole upload has to arrive
    // before the button is pressed.
    ASSERT_TRUE(RunEventLoopUntil([&] { return ReportsWithoutPolls(unit).size() >= 274; }, 800));
    EXPECT_EQ(vp::PermanentConfig(unit), StoredConfig()) << "an upload alone stores nothing";

    vp::ClearHistory(unit);
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    // The unit runs the whole upload: the store command, then the stored settings read back.
    std::vector<vp::Report> expected{Cc(0x53, 0x01)};
    for (const vp::Report& report : ExpectedReadBack())
        expected.push_back(report);
    EXPECT_EQ(ReportsWithoutPolls(unit), expected);
    EXPECT_EQ(Messages().back(), "Permanent changes successful");
    EXPECT_FALSE(Probe().MakePermanentButton()->IsEnabled());
    EXPECT_EQ(vp::PermanentConfig(unit), vp::CurrentConfig(unit));
    EXPECT_EQ(vp::PermanentConfig(unit).sensors[0].parameters[PARAM_SYMMETRY], 30);
}

TEST_F(UploadTest, FailedMakePermanentKeepsTheButtonEnabled)
{
    // No edit was made, so the button is enabled by hand to make the check after the failure
    // meaningful.
    Probe().MakePermanentButton()->Enable();
    vp::SetRepliesDropped(unit, true);
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    EXPECT_EQ(Messages().back(), "Error communicating with controller: no reply within 1000 ms");
    EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled());
    EXPECT_EQ(vp::PermanentConfig(unit), StoredConfig());
}

class NoUnitUploadTest : public ControllerTest {
protected:
    // Leaves the fixture with no unit at all, so the window starts unconnected.
    void AddUnits() override {}
};

TEST_F(NoUnitUploadTest, UploadAndMakePermanentFindNoController)
{
    MainFrameProbe(frame).UploadSettings();
    EXPECT_EQ(Messages().back(), "Error communicating with controller: No controllers found");

    ASSERT_TRUE(Probe().MakePermanentButton()->IsEnabled());
    const std::size_t before = Messages().size();
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    // Comparing everything logged since `before` shows that one press gives exactly one message.
    EXPECT_EQ(MessagesFrom(before),
              std::vector<std::string>{"Error communicating with controller: No controllers found"});
    EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled());
    // Supervision must go on after the failures.
    EXPECT_TRUE(Probe().PollTimer().IsRunning());
}

}  // namespace
