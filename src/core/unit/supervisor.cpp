// The unit's supervision: requests and their results, connection, choice, upload, store,
// polling, release and the clean end of it all. See supervisor.h.
#include "core/unit/supervisor.h"

#include <exception>
#include <utility>

#include "core/unit/supervision_timing.h"
#include "core/unit/unit_claim.h"
#include "core/unit/unit_keys.h"
#include "core/unit/unit_log_lines.h"
#include "core/unit/unit_session.h"
#include "core/util/translation.h"

namespace midi_pedal {

// What a connection attempt's open and read-back came to, on the worker's thread.
struct ConnectOutcome {
    UnitInfo unit;
    std::string heldBy;  // another program has the unit: who ("brk-pedal (process 42)")
    std::optional<OpenFailure> openFailure;
    std::optional<std::string> readBackError;
    SensorArray stored{};  // the unit's stored settings, when read
};

Supervisor::Supervisor(SupervisorView& view, SupervisorTimers& timers, Hop hop,
                       std::optional<std::string> lockDirectory)
    : view(view), timers(timers), hop(std::move(hop)), lockDirectory(std::move(lockDirectory)),
      worker(std::make_unique<UnitWorker>(std::make_unique<UnitSession>(),
                                          [this](UnitWorker::Result result) { Deliver(std::move(result)); }))
{
}

Supervisor::~Supervisor()
{
    if (!shutDown)
        Shutdown(nullptr);
    ended = nullptr;
    JoinFinder();
    // Completes the final upload and every store, then closes the unit's device.
    worker.reset();
    // What they came to is still said; no other result acts.
    RunResults();
}

// --- requests and their results ------------------------------------------------------

void Supervisor::Request(UnitWorker::Task task, UnitWorker::Kind kind)
{
    // After shutdown only the final upload is asked for, by Shutdown itself.
    if (shutDown)
        return;
    if (!worker->Post(std::move(task), kind))
        ++requestsInFlight;  // a replaced upload's result stands for its replacement's
}

void Supervisor::Post(UnitWorker::Kind kind, Exchange exchange, std::function<void()> failed)
{
    Request(
        [this, exchange = std::move(exchange),
         failed = std::move(failed)](UnitSession& session) -> UnitWorker::Continuation {
            try {
                return exchange(session);
            } catch (...) {
                return [this, failure = std::current_exception(), failed] {
                    ReportFailure(failure);
                    if (failed && !shutDown)
                        failed();
                };
            }
        },
        kind);
}

void Supervisor::ReportFailure(const std::exception_ptr& failure)
{
    view.Log(ControllerErrorLine(FailureText(failure)));
}

void Supervisor::Deliver(UnitWorker::Result result)
{
    {
        std::lock_guard<std::mutex> lock(resultsMutex);
        results.push_back(std::move(result));
    }
    hop([this] { RunResults(); });
}

void Supervisor::RunResults()
{
    for (;;) {
        UnitWorker::Result next;
        {
            std::lock_guard<std::mutex> lock(resultsMutex);
            if (results.empty())
                break;
            next = std::move(results.front());
            results.pop_front();
        }
        --requestsInFlight;
        ++resultsRunning;
        if (next.failure)
            // A task that threw instead of reporting its failure: said, never lost.
            ReportFailure(next.failure);
        else if (next.then && (!shutDown || next.kind != UnitWorker::Kind::Other))
            next.then();
        --resultsRunning;
    }
    EndIfIdle();
}

void Supervisor::EndIfIdle()
{
    // Not from inside a continuation (one showing a dialog runs a nested event loop): the
    // window it belongs to must outlive it.
    if (shutDown && requestsInFlight == 0 && resultsRunning == 0 && ended)
        std::exchange(ended, nullptr)();
}

void Supervisor::JoinFinder()
{
    if (finder.joinable())
        finder.join();
}

void Supervisor::WaitForResults()
{
    // A result may make a request of its own (a connection is two): wait for that too.
    // Every request delivers a result, so the count reaches zero.
    while (requestsInFlight > 0) {
        worker->WaitUntilIdle();
        JoinFinder();
        RunResults();
    }
}

void Supervisor::Shutdown(std::function<void()> whenEnded)
{
    if (shutDown)
        return;
    const bool uploadWaiting = timers.TimerRunning(SupervisorTimer::Upload);
    timers.StopTimer(SupervisorTimer::Poll);
    timers.StopTimer(SupervisorTimer::Upload);
    pollHook = nullptr;
    requestsInFlight -= static_cast<int>(worker->DropQueuedExceptUploadsAndStores());
    // An edit whose upload was still waiting reaches the unit before the program ends.
    if (uploadWaiting && connected)
        RequestUpload();
    shutDown = true;
    ended = std::move(whenEnded);
    EndIfIdle();
}

void Supervisor::TimerFired(SupervisorTimer timer)
{
    switch (timer) {
    case SupervisorTimer::Upload:
        RequestUpload();
        break;
    case SupervisorTimer::Poll:
        Poll();
        break;
    }
}

// --- choosing a unit -------------------------------------------------------------------

void Supervisor::Ask(const std::vector<UnitInfo>& units, SupervisorView::UnitAnswer answer)
{
    choosing = true;
    timers.StopTimer(SupervisorTimer::Poll);
    view.AskForUnit(units, [this, answer = std::move(answer)](std::optional<std::size_t> choice) {
        choosing = false;
        answer(choice);
        ResumePolling();
    });
}

void Supervisor::PickUnit(const std::vector<UnitInfo>& units, std::function<void(std::optional<UnitChoice>)> picked)
{
    // The unit the user chose last is taken without asking whenever it is attached.
    if (const std::optional<std::size_t> known = FindUnit(units, view.RememberedUnit()))
        return picked(UnitChoice{*known, false});
    if (units.size() == 1)
        return picked(UnitChoice{0, false});

    // Once declined, the same set of units is not asked about again: "Choose unit..." asks.
    std::vector<std::string> attached = UnitSetKey(units);
    if (attached == declinedUnits)
        return picked(std::nullopt);
    Ask(units,
        [this, units, attached = std::move(attached), picked = std::move(picked)](std::optional<std::size_t> choice) {
            if (!choice) {
                declinedUnits = attached;
                ShowChoiceDeclined(units);
                return picked(std::nullopt);
            }
            view.RememberUnit(UnitKey(units[*choice]));
            picked(UnitChoice{*choice, true});
        });
}

void Supervisor::ChooseUnit()
{
    if (shutDown || choosing)
        return;
    choosing = true;
    timers.StopTimer(SupervisorTimer::Poll);
    JoinFinder();
    // Not on the worker: behind a slow upload the user would wait seconds for the dialog.
    // hidapi's enumeration and opening take turns (hid_link.cpp); the worker's exchanges
    // with the open unit go on meanwhile.
    ++requestsInFlight;
    finder = std::thread([this] {
        UnitWorker::Result result;
        try {
            std::vector<UnitInfo> units = UnitSession::Enumerate();
            result.then = [this, units = std::move(units)] { OfferChoice(units); };
        } catch (...) {
            result.then = [this, failure = std::current_exception()] {
                ReportFailure(failure);
                choosing = false;
                ResumePolling();
            };
        }
        Deliver(std::move(result));
    });
}

void Supervisor::OfferChoice(const std::vector<UnitInfo>& units)
{
    if (units.empty()) {
        view.Log(Translate("No controllers found"));
        choosing = false;
        ResumePolling();
        return;
    }
    Ask(units, [this, units](std::optional<std::size_t> choice) {
        if (shutDown)
            return;
        if (!choice) {
            // The unit in use, if any, stays; without one the status says what is attached.
            if (!connected)
                ShowChoiceDeclined(units);
            return;
        }
        view.RememberUnit(UnitKey(units[*choice]));
        released = false;

        // The change the window was about to send goes to the unit it was meant for.
        SendScheduledUpload();
        timers.StopTimer(SupervisorTimer::Poll);
        connected = false;
        CloseUnit();
        ConnectTo(units, UnitChoice{*choice, true});
    });
}

void Supervisor::ShowChoiceDeclined(const std::vector<UnitInfo>& units)
{
    // Units are attached, the user chose none of them: "No controller detected" would be untrue.
    choiceDeclined = true;
    // TRANSLATORS: the status after the user closed the choice of unit without choosing; the
    // number of units attached is always 2 or more.
    view.ShowUnitStatus(FormatText(Translate("%d controllers attached; none chosen"), static_cast<int>(units.size())));
}

// --- connection ------------------------------------------------------------------------

void Supervisor::StartupConnection()
{
    startingUp = true;
    BeginConnection();
}

void Supervisor::BeginConnection()
{
    connecting = true;
    Post(
        UnitWorker::Kind::Other,
        [this](UnitSession&) -> UnitWorker::Continuation {
            // Enumeration takes tens of milliseconds on a real system: on the worker too.
            std::vector<UnitInfo> units = UnitSession::Enumerate();
            return [this, units = std::move(units)] {
                if (units.empty()) {
                    // A unit that refused to open or to answer is gone: that failure is over.
                    if (openFailures.Active())
                        view.ShowUnitStatus(Translate("No controller detected"));
                    openFailures.Forget();
                    readBackFailures.Forget();
                    EndConnectionAttempt(false);
                    return;
                }
                // The user is choosing a unit: the choice connects, this attempt does not.
                if (choosing) {
                    EndConnectionAttempt(false);
                    return;
                }
                // The poll timer stays stopped while the user is asked.
                PickUnit(units, [this, units](std::optional<UnitChoice> choice) {
                    if (!choice || shutDown) {
                        EndConnectionAttempt(false);
                        return;
                    }
                    ConnectTo(units, *choice);
                });
            };
        },
        [this] { EndConnectionAttempt(false); });
}

void Supervisor::ConnectTo(const std::vector<UnitInfo>& units, UnitChoice choice)
{
    connecting = true;
    const UnitInfo unit = units[choice.index];
    Post(
        UnitWorker::Kind::Other,
        [this, unit, base = view.ValuesToSend(), units, choice](UnitSession& session) -> UnitWorker::Continuation {
            ConnectOutcome outcome{unit, {}, std::nullopt, std::nullopt, base};
            // One program at a time per unit, taken as brk-pedal takes it: never opened unlocked.
            const ReadBackRequest readBack{&outcome.stored};
            const UnitClaim claim = lockDirectory
                ? TakeUnitLockedIn(*lockDirectory, unit, UNIT_LOCK_HOLDER_WINDOW, unitLock, session, readBack)
                : TakeUnit(unit, UNIT_LOCK_HOLDER_WINDOW, unitLock, session, readBack);
            outcome.heldBy = claim.heldBy;
            outcome.openFailure = claim.openFailure;
            if (claim.outcome == UnitClaim::Outcome::ReadBackFailed || claim.outcome == UnitClaim::Outcome::NotLocked)
                outcome.readBackError = claim.failure;
            return [this, outcome, units, choice] {
                const bool ok = FinishConnection(outcome);
                if (ok) {
                    declinedUnits.clear();
                    choiceDeclined = false;
                } else if (choice.asked) {
                    declinedUnits = UnitSetKey(units);  // not asked about again every second
                }
                EndConnectionAttempt(ok);
            };
        },
        [this] { EndConnectionAttempt(false); });
}

bool Supervisor::FinishConnection(const ConnectOutcome& outcome)
{
    const UnitInfo& unit = outcome.unit;
    const char* name = unit.product.c_str();

    if (!outcome.heldBy.empty()) {
        // Told once; the next attempts wait silently until the other program lets go.
        connected = false;
        if (!std::exchange(unitInUseTold, true))
            // TRANSLATORS: a unit's name and who holds it: "Brannick MIDI Pedal is in use by brk-pedal
            // (process 42); waiting for it".
            view.Log(FormatText(Translate("%s is in use by %s; waiting for it"), name, outcome.heldBy.c_str()));
        return false;
    }
    unitInUseTold = false;

    if (outcome.openFailure) {
        connected = false;
        if (openFailures.Failed(unit.path)) {
            view.Log(FormatText(Translate("%s could not be opened"), name));
            if (outcome.openFailure->permissionDenied)
                view.UnitRefusedForPermission();
        }
        view.ShowUnitStatus(FormatText(Translate("%s could not be opened"), name));
        return false;
    }
    if (const int attempts = openFailures.Succeeded(unit.path))
        // TRANSLATORS: a unit's name and how many attempts it took (always 2 or more).
        view.Log(FormatText(Translate("%s opened after %d attempts"), name, attempts));

    if (outcome.readBackError) {
        connected = false;
        if (readBackFailures.Failed(unit.path))
            // TRANSLATORS: a unit's name and what went wrong.
            view.Log(FormatText(Translate("Error communicating with %s: %s"), name, outcome.readBackError->c_str()));
        return false;
    }
    if (const int attempts = readBackFailures.Succeeded(unit.path))
        // TRANSLATORS: a unit's name and how many attempts it took (always 2 or more).
        view.Log(FormatText(Translate("%s answered after %d attempts"), name, attempts));

    connected = true;
    if (std::exchange(lostWithoutRestart, false))
        view.ReconnectedWithoutRestart(unit, outcome.stored);
    else
        view.StoredSettingsRead(unit, outcome.stored);
    return true;
}

void Supervisor::EndConnectionAttempt(bool connectedNow)
{
    connecting = false;
    if (shutDown)
        return;
    // A start without a unit says so once, after what its attempt said.
    if (std::exchange(startingUp, false) && !connected) {
        view.Log(Translate("Waiting for controller..."));
        if (!openFailures.Active() && !choiceDeclined)
            view.ShowUnitStatus(Translate("No controller detected"));
    }
    // The timer is one-shot and re-armed only here and after each poll: a stopped timer
    // would end supervision for good.
    ArmPoll(connectedNow ? POLL_INTERVAL_MS : RETRY_INTERVAL_MS);
    view.ConnectionAttemptEnded();
}

void Supervisor::CloseUnit()
{
    Post(UnitWorker::Kind::Other, [this](UnitSession& session) -> UnitWorker::Continuation {
        session.Close();
        unitLock.Release();
        return nullptr;
    });
}

void Supervisor::ReleaseUnit()
{
    if (!connected || connecting)
        return;
    SendScheduledUpload();
    timers.StopTimer(SupervisorTimer::Poll);
    connected = false;
    released = true;
    Post(UnitWorker::Kind::Other, [this](UnitSession& session) -> UnitWorker::Continuation {
        const std::string name = session.IsOpen() ? session.Unit().product : std::string();
        session.Close();
        unitLock.Release();
        return [this, name] {
            // TRANSLATORS: a unit's name.
            view.Log(FormatText(Translate("%s released: another program may use it now; Pedal > Choose unit... "
                                          "connects it again"),
                                name.c_str()));
            view.ShowUnitStatus(Translate("Unit released"));
        };
    });
}

// --- upload, store and the window's other requests --------------------------------------

void Supervisor::ScheduleUpload() { timers.StartTimer(SupervisorTimer::Upload, UPLOAD_DELAY_MS); }

bool Supervisor::SendScheduledUpload()
{
    if (!timers.TimerRunning(SupervisorTimer::Upload))
        return false;
    timers.StopTimer(SupervisorTimer::Upload);
    RequestUpload();
    return true;
}

void Supervisor::CancelScheduledUpload() { timers.StopTimer(SupervisorTimer::Upload); }

void Supervisor::RequestUpload()
{
    Post(UnitWorker::Kind::Upload,
         [this, snapshot = view.ValuesToSend()](UnitSession& session) -> UnitWorker::Continuation {
             const bool open = session.IsOpen();
             try {
                 session.Upload(snapshot);
                 return nullptr;
             } catch (...) {
                 if (open)
                     throw;
                 // No unit open: said as always, unless a poll whose reply was lost closed it
                 // (that poll's result runs first). That unit stayed attached, and its
                 // reconnection sends what the window shows then.
                 return [this, failure = std::current_exception()] {
                     if (!lostWithoutRestart)
                         ReportFailure(failure);
                 };
             }
         });
}

void Supervisor::RequestStore(StoreDone done)
{
    // An edit still waiting for its upload goes with this one: the unit stores what the
    // window shows, sent whole, and nothing older.
    if (connected)
        CancelScheduledUpload();
    const SensorArray snapshot = view.ValuesToSend();
    auto failed = [this, snapshot, done] {
        if (done)
            done(StoreOutcome{snapshot, std::nullopt, false});
    };
    Post(
        UnitWorker::Kind::Store,
        [this, snapshot, done](UnitSession& session) -> UnitWorker::Continuation {
            const std::string differences = session.StorePermanently(snapshot);
            const StoreOutcome outcome{snapshot, session.State().Stored(), differences.empty()};
            return [this, outcome, differences, done] {
                view.Log(differences.empty() ? std::string(Translate("Permanent changes successful")) : differences);
                if (done && !shutDown)
                    done(outcome);
            };
        },
        failed);
}

void Supervisor::RequestNeutralUpload(const SensorArray& neutral)
{
    // Not an upload the worker may replace: the one for the user's pending edit goes first.
    Post(UnitWorker::Kind::Other, [neutral](UnitSession& session) -> UnitWorker::Continuation {
        session.Upload(neutral);
        return nullptr;
    });
}

void Supervisor::RequestUnitInformation(InformationDone done)
{
    Post(UnitWorker::Kind::Other, [done = std::move(done)](UnitSession& session) -> UnitWorker::Continuation {
        std::vector<UnitDescription> units = UnitSession::Describe();
        std::string openPath = session.IsOpen() ? session.Unit().path : std::string();
        return [done, units = std::move(units), openPath = std::move(openPath)] { done(units, openPath); };
    });
}

// --- polling ---------------------------------------------------------------------------

void Supervisor::Poll()
{
    if (released || choosing)
        return;
    if (!connected) {
        if (!connecting)
            BeginConnection();
        return;
    }
    pollPending = true;
    Post(
        UnitWorker::Kind::Other,
        [this](UnitSession& session) -> UnitWorker::Continuation {
            const std::optional<InputReport> reply = session.Poll();
            bool stillAttached = false;
            if (!reply) {
                // A unit taken off the bus powers down and comes back with its stored settings;
                // one whose reply was lost is still there and runs what it was last sent.
                for (const UnitInfo& attached : UnitSession::Enumerate())
                    stillAttached = stillAttached || attached.path == session.Unit().path;
                session.Close();
                unitLock.Release();
            }
            return [this, reply, stillAttached] { OnPollResult(reply, stillAttached); };
        },
        [this] {
            pollPending = false;
            ResumePolling();
        });
}

void Supervisor::OnPollResult(const std::optional<InputReport>& reply, bool stillAttached)
{
    pollPending = false;
    if (pollHook)
        pollHook(reply);
    // A unit chosen meanwhile is being connected: its attempt re-arms the timer. A unit let
    // go is not looked after until one is chosen.
    if (connecting || released)
        return;
    if (!reply) {
        connected = false;
        lostWithoutRestart = stillAttached;
        view.Log(Translate("Controller disconnected"));
        view.ShowUnitStatus(Translate("Controller disconnected"));
        ArmPoll(RETRY_INTERVAL_MS);
        return;
    }
    ArmPoll(POLL_INTERVAL_MS);
    view.PedalReported(*reply);
}

void Supervisor::ArmPoll(int ms)
{
    if (shutDown || choosing)
        return;
    timers.StartTimer(SupervisorTimer::Poll, ms);
}

void Supervisor::ResumePolling()
{
    // Whatever is under way re-arms the timer when it ends.
    if (shutDown || choosing || released || connecting || pollPending)
        return;
    ArmPoll(connected ? POLL_INTERVAL_MS : RETRY_INTERVAL_MS);
}

}  // namespace midi_pedal
