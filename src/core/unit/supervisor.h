#pragma once
// The unit's supervision as a state machine without the toolkit: finding, choosing and
// opening the unit, the read-back, the upload after an edit, polling, noticing when the
// unit goes and reconnecting, releasing it, the user's stores, calibration's neutral curve,
// the unit information, and ending all of it cleanly when the window closes.
//
// Every exchange runs on the unit worker's thread, so the caller never waits for the unit:
// each request carries a snapshot of what it needs, and its result comes back through the
// hop the caller supplies, to run on the caller's thread. The caller owns the clock: it
// starts and stops the timers this asks for and reports when one fired. After Shutdown() no
// result acts any more (asks, connects, or reaches the view) but those of the requests the
// user made: the final upload and every store, which reach the unit before `ended` is called.
//
// Everything but the worker's tasks and the unit finder runs on the caller's thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/unit/failure_streak.h"
#include "core/unit/report.h"
#include "core/unit/sensor_settings.h"
#include "core/unit/unit_description.h"
#include "core/unit/unit_info.h"
#include "core/unit/unit_lock.h"
#include "core/unit/unit_worker.h"

namespace midi_pedal {

struct ConnectOutcome;

// The supervision's timers, one-shot; the caller runs them and calls Supervisor::TimerFired.
enum class SupervisorTimer {
    Upload,  // an edit's upload, 250 ms after the last edit
    Poll,    // the next poll of the connected unit, or the next look for a missing one
};

// The clock the caller keeps for the supervision.
class SupervisorTimers {
public:
    virtual ~SupervisorTimers() = default;
    // Starts `timer` to fire once in `ms` milliseconds, replacing its earlier start.
    virtual void StartTimer(SupervisorTimer timer, int ms) = 0;
    virtual void StopTimer(SupervisorTimer timer) = 0;
    virtual bool TimerRunning(SupervisorTimer timer) const = 0;
};

// What the supervision asks of its caller and tells it; called on the caller's thread only.
// Texts are narrow text in the user's language.
class SupervisorView {
public:
    using UnitAnswer = std::function<void(std::optional<std::size_t> choice)>;

    virtual ~SupervisorView() = default;
    // The settings the window shows: what an upload or a store sends.
    virtual SensorArray ValuesToSend() = 0;
    // Asks which of the attached units to use; `answer` is called once, with nothing when
    // the user cancels (it may be called before this returns).
    virtual void AskForUnit(const std::vector<UnitInfo>& units, UnitAnswer answer) = 0;
    // The key (UnitKey) of the unit the user chose last, "" for none; and a new choice.
    virtual std::string RememberedUnit() = 0;
    virtual void RememberUnit(const std::string& key) = 0;
    // One line in the log.
    virtual void Log(const std::string& line) = 0;
    // The unit's state in the status bar.
    virtual void ShowUnitStatus(const std::string& text) = 0;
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

// What a store the user asked for came to (its log line is written already).
struct StoreOutcome {
    SensorArray sent{};                 // what was to be stored
    std::optional<SensorArray> stored;  // what the check read back, when it got that far
    bool verified = false;              // the unit now stores what was sent
};

class Supervisor final {
public:
    // Runs `call` on the caller's thread, later; safe to call from any thread.
    using Hop = std::function<void(std::function<void()> call)>;
    using PollHook = std::function<void(const std::optional<InputReport>&)>;
    using StoreDone = std::function<void(const StoreOutcome&)>;
    // The attached units' facts, and the path of the unit open now ("" for none).
    using InformationDone = std::function<void(const std::vector<UnitDescription>& units, const std::string& openPath)>;

    // The unit's lock is taken in the user's lock folder (UserLockDirectory), or in
    // `lockDirectory` when one is given (a test's own).
    Supervisor(SupervisorView& view, SupervisorTimers& timers, Hop hop,
               std::optional<std::string> lockDirectory = std::nullopt);
    // Shuts down if that was not done, then waits for the final upload and every store.
    ~Supervisor();
    Supervisor(const Supervisor&) = delete;
    Supervisor& operator=(const Supervisor&) = delete;

    // The first connection attempt, begun and not waited for: the caller's window shows at
    // once, whatever the unit's latency. When it ends without a unit, the log says
    // "Waiting for controller..." after the attempt's own lines, and the status says why.
    void StartupConnection();
    // A connection attempt now: find the units, pick one, open it and read it back.
    void BeginConnection();

    // A timer the caller runs for this fired.
    void TimerFired(SupervisorTimer timer);

    // Asks for a request of the caller's own; its result comes back through the hop. A task
    // that throws gets the one failure line ("Error communicating with controller: ...").
    void Request(UnitWorker::Task task, UnitWorker::Kind kind = UnitWorker::Kind::Other);

    // The upload of an edit, 250 ms after it; a newer edit restarts the wait.
    void ScheduleUpload();
    // An upload waiting for its time is asked for now (false when none waits).
    bool SendScheduledUpload();
    // An upload waiting for its time is not sent (the caller sends the values itself).
    void CancelScheduledUpload();
    // What the window shows, sent now.
    void RequestUpload();

    // Make permanent: what the window shows is stored in the unit and checked; an upload
    // waiting for its time goes with it. Kept through Shutdown. `done` (not after Shutdown)
    // learns what it came to, once its log line is written.
    void RequestStore(StoreDone done = {});

    // Calibration's neutral configuration, sent whole, never replaced by an edit's upload.
    void RequestNeutralUpload(const SensorArray& neutral);

    // Pedal > Unit information...: the attached units' facts, gathered on the worker.
    void RequestUnitInformation(InformationDone done);

    // Pedal > Choose unit...: the attached units are found on a short-lived thread of their
    // own (not behind the worker's queue), the user is asked at once, and the chosen unit's
    // close and connection are queued behind whatever the worker runs. One choice at a time:
    // a request while one is under way does nothing. No connection attempt or poll starts
    // while the choice is open.
    void ChooseUnit();

    // Pedal > Release unit: an edit waiting for its upload is sent, then the unit is closed
    // and its lock let go, for another program, until the user chooses a unit again.
    void ReleaseUnit();

    // Hands every poll's answer (or its failure) to `hook` too, while calibration runs.
    void SetPollHook(PollHook hook) { pollHook = std::move(hook); }

    bool Connected() const { return connected; }
    bool Connecting() const { return connecting; }
    bool Choosing() const { return choosing; }
    // The first connection attempt (StartupConnection) has not ended yet.
    bool StartingUp() const { return startingUp; }
    bool ShutDown() const { return shutDown; }

    // Ends supervision: the timers stop, queued requests other than uploads and stores are
    // dropped, an upload waiting for its time is sent, and from now on no result acts but
    // the uploads' and stores' (their log lines). `ended` is called once every request asked
    // for has completed.
    void Shutdown(std::function<void()> ended);

    // Waits until every request has been served and its result handled (start-up, tests).
    void WaitForResults();
    int RequestsInFlight() const { return requestsInFlight; }
    UnitWorker& Worker() { return *worker; }

private:
    struct UnitChoice {
        std::size_t index;
        bool asked;  // the user picked it in the choice dialog
    };
    using Exchange = std::function<UnitWorker::Continuation(UnitSession& session)>;

    // Every request goes through here: a failure its exchange throws becomes the one log
    // line, then `failed` runs (unless shut down), on the caller's thread.
    void Post(UnitWorker::Kind kind, Exchange exchange, std::function<void()> failed = {});
    void ReportFailure(const std::exception_ptr& failure);
    void Deliver(UnitWorker::Result result);  // any thread
    void RunResults();
    void EndIfIdle();
    void JoinFinder();

    void Ask(const std::vector<UnitInfo>& units, SupervisorView::UnitAnswer answer);
    void PickUnit(const std::vector<UnitInfo>& units, std::function<void(std::optional<UnitChoice>)> picked);
    void OfferChoice(const std::vector<UnitInfo>& units);
    // The status after the user closed the choice among `units` without choosing.
    void ShowChoiceDeclined(const std::vector<UnitInfo>& units);
    void ConnectTo(const std::vector<UnitInfo>& units, UnitChoice choice);
    bool FinishConnection(const ConnectOutcome& outcome);
    void EndConnectionAttempt(bool connectedNow);
    void CloseUnit();
    void Poll();
    void OnPollResult(const std::optional<InputReport>& reply, bool stillAttached);
    // The poll timer, unless a choice is open (it is armed again when the choice ends).
    void ArmPoll(int ms);
    void ResumePolling();

    SupervisorView& view;
    SupervisorTimers& timers;
    Hop hop;
    const std::optional<std::string> lockDirectory;

    std::mutex resultsMutex;
    std::deque<UnitWorker::Result> results;  // delivered, not yet handled
    int requestsInFlight = 0;                // requested, result not yet handled
    int resultsRunning = 0;                  // continuations under way (one may show a dialog)
    bool connected = false;                  // as the last result said
    bool connecting = false;                 // a connection attempt is under way
    bool startingUp = false;                 // the first connection attempt is under way
    bool choosing = false;                   // the user is being asked which unit to use
    bool pollPending = false;                // a poll was asked for, its result not handled
    bool shutDown = false;
    std::function<void()> ended;  // after Shutdown, once nothing is in flight

    FailureStreak openFailures;              // a unit that refuses to open
    FailureStreak readBackFailures;          // a unit that opens but does not answer the read-back
    std::vector<std::string> declinedUnits;  // the attached set when the choice was cancelled or failed
    bool choiceDeclined = false;             // the status says the user chose none of the units attached
    // The unit the window has open, held against brk-pedal; taken and released by the
    // worker's tasks only, around opening and closing the device.
    UnitLock unitLock;
    bool unitInUseTold = false;  // "in use" was logged for the current wait
    // A poll went unanswered while the unit stayed on the bus: it did not restart, and keeps
    // running what was last sent until it is reconnected.
    bool lostWithoutRestart = false;
    bool released = false;  // let go by the user: not looked for until a unit is chosen
    PollHook pollHook;

    // Finds the attached units for a choice; ended (joined) by its owner, here.
    std::thread finder;
    // Last: its thread may deliver results until it is gone.
    std::unique_ptr<UnitWorker> worker;
};

}  // namespace midi_pedal
