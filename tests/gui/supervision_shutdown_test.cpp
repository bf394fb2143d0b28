// How the unit's supervision ends: closing never runs a result that asks, connects or shows
// a dialog, never freezes at a slow unit, still delivers the last edit, and every request
// comes back, also one whose task throws. A request to end by signal is a close like any
// other. The real window against the virtual unit, and the real program for the signals.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "controller_fixture.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"
#include "core/unit/commands.h"
#include "core/unit/supervision_timing.h"
#include "ui/settings/settings.h"

using namespace midi_pedal;

namespace {

using std::chrono::milliseconds;

class SupervisionShutdownTest : public ControllerTest {
protected:
    // Closes the window as a close that cannot wait does (a signal's handler closes it so)
    // unless `close` says otherwise, and runs the event loop until it is gone.
    void CloseAndWaitUntilGone(const std::function<void()>& close = {})
    {
        auto gone = std::make_shared<bool>(false);
        frame->Bind(wxEVT_DESTROY, [gone, closing = frame](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == closing)
                *gone = true;
            event.Skip();
        });
        if (close)
            close();
        else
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

// What the user asked for before the close reaches the unit, however the window closes: with
// a slowed unit still running the upload before it, Make permanent (or "Store in the unit"
// in the close question) stored nothing when a signal, or Ctrl+Q with "Leave unstored"
// remembered, came before the store's turn.
enum class StoreThenClose {
    MakePermanentThenSignal,
    MakePermanentThenQuitWithLeaveRemembered,
    StoreInTheCloseQuestionThenSignal,
};

struct KeptStoreCase {
    const char* name;
    StoreThenClose how;
};

void PrintTo(const KeptStoreCase& c, std::ostream* out) { *out << c.name; }

class KeptStoreTest : public SupervisionShutdownTest, public ::testing::WithParamInterface<KeptStoreCase> {};

TEST_P(KeptStoreTest, TheEditAndItsStoreReachTheUnitBeforeTheWindowGoes)
{
    constexpr int KEPT_BENDING = 61;
    vp::SetLatency(unit, milliseconds(10));
    Probe().DragSlider(PARAM_BENDING, 60);
    Probe().UploadTimer().Stop();
    Probe().UploadTimer().Notify();  // that upload runs on the worker now, for a while
    Probe().DragSlider(PARAM_BENDING, KEPT_BENDING);
    const auto makePermanent = [&] {
        wxCommandEvent command(wxEVT_MENU, ID_MENU_MAKE_PERMANENT);
        frame->GetEventHandler()->ProcessEvent(command);  // not waited for: the store queues
    };
    std::function<void()> close;  // a signal's, by default
    switch (GetParam().how) {
    case StoreThenClose::MakePermanentThenSignal:
        makePermanent();
        break;
    case StoreThenClose::MakePermanentThenQuitWithLeaveRemembered:
        Probe().Config().Write(ON_LEAVING_UNSTORED_KEY, "leave");
        makePermanent();
        close = [&] {
            wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);  // Ctrl+Q
            frame->GetEventHandler()->ProcessEvent(quit);
        };
        break;
    case StoreThenClose::StoreInTheCloseQuestionThenSignal:
        Probe().Config().Write(ON_LEAVING_UNSTORED_KEY, "ask");
        OnNextModalDialog([](wxDialog* question) { question->EndModal(wxID_YES); });
        EXPECT_FALSE(frame->Close()) << "the window went before the unit stored";
        break;
    }
    ASSERT_GT(Probe().Supervisor().RequestsInFlight(), 0) << "the store did not wait behind the upload";
    CloseAndWaitUntilGone(close);
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], KEPT_BENDING) << "the edit was lost";
    EXPECT_EQ(vp::PermanentConfig(unit).sensors[0].parameters[PARAM_BENDING], KEPT_BENDING) << "nothing was stored";
    EXPECT_EQ(vp::OpenHandles(unit), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, KeptStoreTest,
    ::testing::Values(KeptStoreCase{"MakePermanentThenSignal", StoreThenClose::MakePermanentThenSignal},
                      KeptStoreCase{"MakePermanentThenQuitWithLeaveRemembered",
                                    StoreThenClose::MakePermanentThenQuitWithLeaveRemembered},
                      KeptStoreCase{"StoreInTheCloseQuestionThenSignal",
                                    StoreThenClose::StoreInTheCloseQuestionThenSignal}),
    [](const ::testing::TestParamInfo<KeptStoreCase>& info) { return std::string(info.param.name); });

// Counts the modal dialogs the program shows and notes, on the window's thread, when the
// first one is put on the screen; each is cancelled from inside its own loop once shown (the
// innermost first, when one opens inside another's loop).
class FirstDialogShown final : public wxModalDialogHook {
public:
    FirstDialogShown()
    {
        Register();
        cancel.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // From the innermost dialog's own loop, after the event that fired the timer.
            wxTheApp->CallAfter([this] {
                if (!open.empty() && open.back()->IsModal())
                    open.back()->EndModal(wxID_CANCEL);
            });
        });
    }
    ~FirstDialogShown() override { Unregister(); }
    int Shown() const { return shown; }
    bool AllEnded() const { return shown > 0 && open.empty(); }
    std::optional<std::chrono::steady_clock::time_point> FirstOnScreen() const { return firstOnScreen; }

protected:
    int Enter(wxDialog* dialog) override
    {
        ++shown;
        open.push_back(dialog);
        dialog->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            if (event.IsShown() && !firstOnScreen)
                firstOnScreen = std::chrono::steady_clock::now();
        });
        cancel.StartOnce(100);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
        if (!open.empty())
            cancel.StartOnce(100);  // the one around it, next
    }

private:
    int shown = 0;
    std::vector<wxDialog*> open;
    wxTimer cancel;
    std::optional<std::chrono::steady_clock::time_point> firstOnScreen;
};

// Choose unit... waited behind a slow upload (seconds at 90 ms an exchange) before its
// dialog came, and every further click queued one more dialog.
TEST_F(SupervisionShutdownTest, ChooseUnitShowsItsDialogAtOnceDuringASlowUploadAndOneAtATime)
{
    vp::SetLatency(unit, milliseconds(90));
    Probe().DragSlider(PARAM_BENDING, 50);
    Probe().UploadTimer().Stop();
    Probe().UploadTimer().Notify();  // the upload runs on the worker now
    FirstDialogShown dialogs;
    const auto command = std::chrono::steady_clock::now();
    for (int click = 0; click < 3; ++click) {
        wxCommandEvent choose(wxEVT_MENU, ID_CHOOSE_UNIT);
        frame->GetEventHandler()->ProcessEvent(choose);
    }
    // Out of the dialog's loop first: this loop ends only once that one has.
    ASSERT_TRUE(RunEventLoopUntil([&] { return dialogs.AllEnded(); }, 60000));
    ASSERT_TRUE(dialogs.FirstOnScreen().has_value());
    const auto after = std::chrono::duration_cast<std::chrono::microseconds>(*dialogs.FirstOnScreen() - command);
    RecordProperty("dialog_after_us", static_cast<int>(after.count()));
    EXPECT_LT(after, milliseconds(50)) << "the choice waited for the upload";
    EXPECT_LT(ReportsWithoutPolls(unit).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR))
        << "the dialog came only once the upload was done";
    vp::SetLatency(unit, milliseconds(2));  // the rest of the upload, quickly
    ASSERT_TRUE(RunEventLoopUntil([&] { return Probe().Supervisor().RequestsInFlight() == 0; }, 60000));
    EXPECT_EQ(dialogs.Shown(), 1) << "the clicks stacked dialogs";
    EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 50) << "the upload was cut off";
    EXPECT_TRUE(PollTimerArmed()) << "supervision did not go on after the choice was cancelled";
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
