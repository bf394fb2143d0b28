// How the unit's supervision ends: closing never runs a result that asks, connects or shows
// a dialog, never freezes at a slow unit, still delivers the last edit, and every request
// comes back, also one whose task throws. A request to end by signal is a close like any
// other. The real window against the virtual unit, and the real program for the signals.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/unit/commands.h"
#include "controller_fixture.h"
#include "ui/settings/settings.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"
#include "core/unit/supervision_timing.h"

namespace {

using std::chrono::milliseconds;

class SupervisionShutdownTest : public ControllerTest {
protected:
    // Closes the window as the user does and runs the event loop until it is gone.
    void CloseAndWaitUntilGone()
    {
        auto gone = std::make_shared<bool>(false);
        frame->Bind(wxEVT_DESTROY, [gone, closing = frame](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == closing)
                *gone = true;
            event.Skip();
        });
        frame->Close(true);
        EXPECT_FALSE(frame->IsShown()) << "the window stays on the screen while it closes";
        ASSERT_TRUE(RunEventLoopUntil([gone] { return *gone; }, 30000)) << "the window never went";
        frame = nullptr;  // destroyed by the toolkit, not by the fixture
    }
};

// Two units arriving while a connection attempt is in flight: with the old supervision the
// attempt's result ran inside the closing window, asked which unit to use, then opened it.
class TwoUnitsArrivingTest : public SupervisionShutdownTest {
protected:
    void AddUnits() override {}
};

TEST_F(TwoUnitsArrivingTest, ClosingDuringAConnectionAttemptAsksNothingAndOpensNothing)
{
    const int first = vp::AddUnit(L"Pedal A");
    const int second = vp::AddUnit(L"Pedal B");
    AnswerEveryDialog dialogs;
    // The poll timer's attempt is asked for; its result has not come back yet.
    Probe().PollTimer().Stop();
    Probe().PollTimer().Notify();
    ASSERT_GT(Probe().Supervisor().RequestsInFlight(), 0);
    CloseAndWaitUntilGone();
    EXPECT_EQ(dialogs.Shown(), 0) << "a dialog was shown after the window was closed";
    for (const int unit : {first, second}) {
        EXPECT_TRUE(vp::History(unit).empty()) << "unit " << unit << " was written to after the close";
        EXPECT_EQ(vp::OpenHandles(unit), 0);
    }
}

TEST_F(SupervisionShutdownTest, ATaskThatThrowsIsLoggedAndClosingStillEnds)
{
    const std::size_t mark = Messages().size();
    Probe().Supervisor().Request([](UnitSession&) -> UnitWorker::Continuation {
        throw std::runtime_error("the task broke");
    });
    Probe().WaitForUnit();
    EXPECT_EQ(MessagesFrom(mark), std::vector<std::string>{"Error communicating with controller: the task broke"});
    CloseAndWaitUntilGone();
}

TEST_F(SupervisionShutdownTest, ClosingAtASlowUnitHidesAtOnceAndTheEditStillArrives)
{
    vp::SetLatency(unit, milliseconds(10));
    Probe().DragSlider(PARAM_BENDING, 33);
    ASSERT_TRUE(Probe().UploadTimer().IsRunning());
    vp::ClearHistory(unit);
    CloseAndWaitUntilGone();
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 33);
    EXPECT_EQ(ReportsWithoutPolls(unit).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    EXPECT_EQ(vp::OpenHandles(unit), 0);
}

TEST_F(SupervisionShutdownTest, ClosingDuringAnUploadLetsItCompleteAndSendsTheNewerEdit)
{
    vp::SetLatency(unit, milliseconds(10));
    Probe().DragSlider(PARAM_BENDING, 40);
    Probe().UploadTimer().Stop();
    Probe().UploadTimer().Notify();  // the upload runs on the worker now
    Probe().DragSlider(PARAM_BENDING, 41);  // and a newer edit waits for its time
    CloseAndWaitUntilGone();
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 41);
}

// Pedal > Choose unit... waited for the worker: during an upload to a slow unit the event
// loop stood still until the upload was done.
TEST_F(SupervisionShutdownTest, ChoosingAUnitDuringAnUploadDoesNotWaitForIt)
{
    vp::SetLatency(unit, milliseconds(10));
    Probe().DragSlider(PARAM_BENDING, 50);
    Probe().UploadTimer().Stop();
    Probe().UploadTimer().Notify();
    // The unit is let go of while it runs the edit unstored: the user has said to leave it so.
    Probe().Config().Write(ON_LEAVING_UNSTORED_KEY, "leave");
    AnswerEveryDialog dialogs(wxID_OK);  // the user takes the unit the choice offers
    const std::size_t mark = Messages().size();
    wxCommandEvent choose(wxEVT_MENU, ID_CHOOSE_UNIT);
    frame->GetEventHandler()->ProcessEvent(choose);
    EXPECT_GT(Probe().Supervisor().RequestsInFlight(), 0) << "the command waited for the upload";
    EXPECT_LT(ReportsWithoutPolls(unit).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
    EXPECT_EQ(dialogs.Shown(), 0) << "asked before the attached units were known";
    ASSERT_TRUE(RunEventLoopUntil([&] { return Probe().Supervisor().RequestsInFlight() == 0; }, 30000));
    EXPECT_EQ(dialogs.Shown(), 1);
    // Chosen anew, the unit is read back as on any connection.
    EXPECT_EQ(MessagesFrom(mark), (std::vector<std::string>{"Brannick MIDI Pedal connected",
                                                            "Settings stored in Brannick MIDI Pedal replace the "
                                                            "changes made while it was away"}));
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 50) << "the edit was not completed";
}

// Pedal > Release unit lets another program have the unit until the user chooses one again.
TEST_F(SupervisionShutdownTest, ReleasingTheUnitClosesItUntilAUnitIsChosenAgain)
{
    Probe().DragSlider(PARAM_BENDING, 70);  // an edit still waiting for its upload goes first
    Probe().Command(wxEVT_MENU, ID_RELEASE_UNIT);
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 70);
    EXPECT_EQ(Messages().back(), "Brannick MIDI Pedal released: another program may use it now; Pedal > Choose "
                                 "unit... connects it again");
    EXPECT_EQ(StatusText(frame, 1), "Unit released");
    EXPECT_FALSE(Probe().PollTimer().IsRunning()) << "the unit would be taken back at the next attempt";
    EXPECT_FALSE(Probe().MenuEnabled(ID_RELEASE_UNIT));

    AnswerEveryDialog choice(wxID_OK);
    Probe().Command(wxEVT_MENU, ID_CHOOSE_UNIT);
    EXPECT_EQ(choice.Shown(), 1);
    EXPECT_EQ(vp::OpenHandles(unit), 1);
    EXPECT_TRUE(Probe().Supervisor().Connected());
    EXPECT_TRUE(Probe().MenuEnabled(ID_RELEASE_UNIT));
}

// --- the real program, ended by a signal ----------------------------------------------------

std::vector<std::string> ReportsInLog(const std::string& path)
{
    std::vector<std::string> reports;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(" > ");
        if (at != std::string::npos)
            reports.push_back(line.substr(at + 3, 26));  // the nine bytes, nothing after them
    }
    return reports;
}

bool IsPollReport(const std::string& hex) { return hex.rfind("00 F0 00", 0) == 0; }
bool IsReadBackReport(const std::string& hex) { return hex.rfind("00 11", 0) == 0 || hex.rfind("00 F0 F0", 0) == 0; }

// The reports after the read-back, polls left out: what uploads sent.
std::vector<std::string> UploadReports(const std::string& path)
{
    std::vector<std::string> sent;
    for (const std::string& hex : ReportsInLog(path))
        if (!IsPollReport(hex) && !IsReadBackReport(hex))
            sent.push_back(hex);
    return sent;
}

struct EndingSignal {
    const char* name;
    int number;
};

class SignalledProgramTest : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(SignalledProgramTest, EndsLikeACloseWithTheRunningUploadCompleted)
{
    const std::string preset = TestHome() + "/Loud.mxs";
    {
        PresetRecords records{DefaultPresetRecord(0)};
        records[0].parameters[PARAM_BENDING] = 200;
        const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
        std::ofstream(preset, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string log = TestHome() + "/signal-" + GetParam().name + ".log";
    std::remove(log.c_str());
    auto env = VirtualUnitEnvironment();
    env["BRK_VIRTUAL_PEDAL_LOG"] = log;
    env["BRK_VIRTUAL_PEDAL_SWEEP_MS"] = "0";
    env["BRK_VIRTUAL_PEDAL_LATENCY_MS"] = "15";  // an upload takes seconds

    ChildProgram program(BRK_EXECUTABLE, {preset}, env);
    // The preset's upload has begun: the signal comes in the middle of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (UploadReports(log).empty() && program.Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    ASSERT_FALSE(UploadReports(log).empty()) << program.Stderr();
    program.Kill(GetParam().number);
    ASSERT_TRUE(program.WaitForExit(60000));
    EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
    ASSERT_LT(UploadReports(log).size(), 2u * UPLOAD_REPORTS_PER_SENSOR) << "a second upload was sent";
    EXPECT_EQ(UploadReports(log).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR))
        << "the upload was cut off";
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("closed"), std::string::npos) << "the unit was never closed";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledProgramTest,
                         ::testing::Values(EndingSignal{"SIGTERM", SIGTERM}, EndingSignal{"SIGHUP", SIGHUP},
                                           EndingSignal{"SIGINT", SIGINT}),
                         [](const ::testing::TestParamInfo<EndingSignal>& info) { return info.param.name; });

}  // namespace
