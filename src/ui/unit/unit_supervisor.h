#pragma once
// Supervises the unit for the window: finding, choosing and opening it, the read-back, the
// upload after an edit, polling, noticing when the unit goes and reconnecting, and ending
// all of it cleanly when the window closes.
//
// Every exchange runs on the unit worker's thread, so the window never waits for the unit:
// each request carries a snapshot of what it needs, and its result comes back as a
// continuation that runs on the window's thread. After Shutdown() no result acts any more
// (asks, connects, shows a dialog or touches a control) but the final upload's.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/unit/report.h"
#include "core/unit/sensor_settings.h"
#include "core/unit/unit_info.h"
#include "core/unit/unit_lock.h"
#include "core/unit/unit_worker.h"
#include "ui/unit/failure_streak.h"

class Settings;
struct ConnectOutcome;

// What the supervisor asks of the window and tells it; called on the window's thread only.
class UnitView {
public:
    virtual ~UnitView() = default;
    // The settings the window shows: what an upload sends.
    virtual SensorArray ValuesToSend() = 0;
    // Asks which of the attached units to use; nothing when the user cancels.
    virtual std::optional<std::size_t> AskForUnit(const std::vector<UnitInfo>& units) = 0;
    // The unit's state in the status bar.
    virtual void ShowUnitStatus(const wxString& text) = 0;
    // A unit was refused for want of permission on its device node (told once a streak).
    virtual void UnitRefusedForPermission() = 0;
    // A unit was opened and its stored settings read back: the window shows them.
    virtual void StoredSettingsRead(const UnitInfo& unit, const SensorArray& stored) = 0;
    // A unit that stayed attached through a lost reply was opened again: it still runs what
    // was last sent, so the window keeps what it shows (and sends it again); `stored` is what
    // the unit stores.
    virtual void ReconnectedWithoutRestart(const UnitInfo& unit, const SensorArray& stored) = 0;
    // A connection attempt ended, whatever its outcome.
    virtual void ConnectionAttemptEnded() = 0;
    // A poll's answer from the connected unit.
    virtual void PedalReported(const InputReport& reply) = 0;
};

class UnitSupervisor final : public wxEvtHandler {
public:
    using PollHook = std::function<void(const std::optional<InputReport>&)>;

    UnitSupervisor(UnitView& view, Settings& settings);
    // Shuts down if that was not done, then waits for the final upload.
    ~UnitSupervisor() override;
    UnitSupervisor(const UnitSupervisor&) = delete;
    UnitSupervisor& operator=(const UnitSupervisor&) = delete;

    // The first connection attempt, waited for, so that the start-up log is in order.
    void StartupConnection();

    // Asks for a request; its result comes back on the window's thread.
    void Request(UnitWorker::Task task, UnitWorker::Kind kind = UnitWorker::Kind::Other);

    // The upload of an edit, 250 ms after it; a newer edit restarts the wait.
    void ScheduleUpload();
    // An upload waiting for its time is asked for now (false when none waits).
    bool SendScheduledUpload();
    // An upload waiting for its time is not sent (the caller sends the values itself).
    void CancelScheduledUpload();
    void RequestUpload();

    // Pedal > Choose unit...: the attached units are found on the worker, then the user is
    // asked, and the chosen one replaces the current one. Nothing here waits.
    void ChooseUnit();

    // Pedal > Release unit: an edit waiting for its upload is sent, then the unit is closed
    // and its lock let go, for another program, until the user chooses a unit again.
    void ReleaseUnit();

    // Hands every poll's answer (or its failure) to `hook` too, while calibration runs.
    void SetPollHook(PollHook hook) { pollHook = std::move(hook); }

    bool Connected() const { return connected; }
    bool Connecting() const { return connecting; }

    // Ends supervision: the timers stop, queued requests other than uploads are dropped,
    // an upload waiting for its time is sent, and from now on no result acts but the
    // uploads'. `ended` is called once every request asked for has completed.
    void Shutdown(std::function<void()> ended);

    // Waits until every request has been served and its result handled (start-up, tests).
    void WaitForResults();
    int RequestsInFlight() const { return requestsInFlight; }
    UnitWorker& Worker() { return *worker; }
    wxTimer& UploadTimer() { return uploadTimer; }
    wxTimer& PollTimer() { return pollTimer; }

private:
    friend struct MainFrameProbe;  // tests start connection attempts of their own

    struct UnitChoice {
        std::size_t index;
        bool asked;  // the user picked it in the choice dialog
    };
    void Deliver(UnitWorker::Result result);  // any thread
    void RunResults();
    void EndIfIdle();
    std::optional<UnitChoice> PickUnit(const std::vector<UnitInfo>& units);
    void BeginConnection();
    void ConnectTo(const std::vector<UnitInfo>& units, UnitChoice choice);
    bool FinishConnection(const ConnectOutcome& outcome);
    void EndConnectionAttempt(bool connectedNow);
    void Poll();
    void OnPollResult(const std::optional<InputReport>& reply, bool stillAttached);
    void OnTimer(wxTimerEvent& event);

    UnitView& view;
    Settings& settings;

    std::mutex resultsMutex;
    std::deque<UnitWorker::Result> results;  // delivered, not yet handled
    int requestsInFlight = 0;                // requested, result not yet handled
    int resultsRunning = 0;                  // continuations under way (one may show a dialog)
    bool connected = false;                  // as the last result said
    bool connecting = false;                 // a connection attempt is under way
    bool shutDown = false;
    std::function<void()> ended;             // after Shutdown, once nothing is in flight

    FailureStreak openFailures;      // a unit that refuses to open
    FailureStreak readBackFailures;  // a unit that opens but does not answer the read-back
    std::vector<std::string> declinedUnits;  // the attached set when the choice was cancelled or failed
    // The unit the window has open, held against brk-pedal; taken and released by the
    // worker's tasks only, around opening and closing the device.
    UnitLock unitLock;
    bool unitInUseTold = false;  // "in use" was logged for the current wait
    // A poll went unanswered while the unit stayed on the bus: it did not restart, and keeps
    // running what was last sent until it is reconnected.
    bool lostWithoutRestart = false;
    bool released = false;  // let go by the user: not looked for until a unit is chosen
    PollHook pollHook;

    wxTimer uploadTimer;
    wxTimer pollTimer;
    // Last: its thread may deliver results until it is gone.
    std::unique_ptr<UnitWorker> worker;
};
