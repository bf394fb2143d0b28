// The unit's supervision: requests and their results, connection, upload, polling and the
// clean end of it all. See unit_supervisor.h.
#include "ui/unit/unit_supervisor.h"

#include <exception>
#include <utility>

#include <wx/log.h>
#include <wx/translation.h>

#include "core/unit/unit_claim.h"
#include "core/unit/unit_session.h"
#include "ui/frame/display_text.h"
#include "ui/frame/ids.h"
#include "ui/settings/settings.h"
#include "ui/unit/supervision_timing.h"
#include "ui/unit/unit_choice.h"
#include "ui/unit/unit_log_lines.h"
#include "core/util/translation.h"

// What a connection attempt's open and read-back came to, on the worker's thread.
struct ConnectOutcome {
    UnitInfo unit;
    std::string heldBy;  // another program has the unit: who ("brk-pedal (process 42)")
    std::optional<OpenFailure> openFailure;
    std::optional<std::string> readBackError;
    SensorArray stored{};  // the unit's stored settings, when read
};

namespace {

void LogLine(const wxString& text) { wxLogMessage("%s", text); }

// What a task's exception says, for its one log line.
std::string FailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        if (*e.what())
            return e.what();
    } catch (...) {
    }
    return Translate("unknown error");
}

}  // namespace

UnitSupervisor::UnitSupervisor(UnitView& view, Settings& settings)
    : view(view),
      settings(settings),
      uploadTimer(this, ID_UPLOAD_TIMER),
      pollTimer(this, ID_POLL_TIMER),
      worker(std::make_unique<UnitWorker>(std::make_unique<UnitSession>(),
                                          [this](UnitWorker::Result result) { Deliver(std::move(result)); }))
{
    Bind(wxEVT_TIMER, &UnitSupervisor::OnTimer, this);
}

UnitSupervisor::~UnitSupervisor()
{
    if (!shutDown)
        Shutdown(nullptr);
    ended = nullptr;
    // Completes the final upload, then closes the unit's device.
    worker.reset();
    // What the final upload came to is still said (the window's log has gone by now: on
    // standard error); no other result acts.
    RunResults();
}

// --- requests and their results ------------------------------------------------------

void UnitSupervisor::Request(UnitWorker::Task task, UnitWorker::Kind kind)
{
    // After shutdown only the final upload is asked for, by Shutdown itself.
    if (shutDown)
        return;
    if (!worker->Post(std::move(task), kind))
        ++requestsInFlight;  // a replaced upload's result stands for its replacement's
}

void UnitSupervisor::Deliver(UnitWorker::Result result)
{
    {
        std::lock_guard<std::mutex> lock(resultsMutex);
        results.push_back(std::move(result));
    }
    // Safe from any thread: queued for the window's event loop.
    CallAfter(&UnitSupervisor::RunResults);
}

void UnitSupervisor::RunResults()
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
            LogLine(ControllerErrorLine(DisplayText(FailureText(next.failure))));
        else if (next.then && (!shutDown || next.kind == UnitWorker::Kind::Upload))
            next.then();
        --resultsRunning;
    }
    EndIfIdle();
}

void UnitSupervisor::EndIfIdle()
{
    // Not from inside a continuation (one showing a dialog runs a nested event loop): the
    // window it belongs to must outlive it.
    if (shutDown && requestsInFlight == 0 && resultsRunning == 0 && ended)
        std::exchange(ended, nullptr)();
}

void UnitSupervisor::WaitForResults()
{
    // A result may make a request of its own (a connection is two): wait for that too.
    // Every request delivers a result, so the count reaches zero.
    while (requestsInFlight > 0) {
        worker->WaitUntilIdle();
        RunResults();
    }
}

void UnitSupervisor::Shutdown(std::function<void()> whenEnded)
{
    if (shutDown)
        return;
    const bool uploadWaiting = uploadTimer.IsRunning();
    pollTimer.Stop();
    uploadTimer.Stop();
    pollHook = nullptr;
    requestsInFlight -= static_cast<int>(worker->DropQueuedExceptUploads());
    // An edit whose upload was still waiting reaches the unit before the program ends.
    if (uploadWaiting && connected)
        RequestUpload();
    shutDown = true;
    ended = std::move(whenEnded);
    EndIfIdle();
}

// --- connection ------------------------------------------------------------------------

std::optional<UnitSupervisor::UnitChoice> UnitSupervisor::PickUnit(const std::vector<UnitInfo>& units)
{
    // The unit the user chose last is taken without asking whenever it is attached.
    const std::string remembered = settings.LastUnit().utf8_string();
    if (const std::optional<std::size_t> known = FindUnit(units, remembered))
        return UnitChoice{*known, false};
    if (units.size() == 1)
        return UnitChoice{0, false};

    // Once declined, the same set of units is not asked about again: "Choose unit..." asks.
    const std::vector<std::string> attached = UnitSetKey(units);
    if (attached == declinedUnits)
        return std::nullopt;
    const std::optional<std::size_t> choice = view.AskForUnit(units);
    if (!choice) {
        declinedUnits = attached;
        return std::nullopt;
    }
    settings.SetLastUnit(wxString::FromUTF8(UnitKey(units[*choice])));
    return UnitChoice{*choice, true};
}

void UnitSupervisor::StartupConnection()
{
    BeginConnection();
    WaitForResults();
    if (!connected) {
        LogLine(_("Waiting for controller..."));
        if (!openFailures.Active())
            view.ShowUnitStatus(_("No controller detected"));
    }
}

void UnitSupervisor::BeginConnection()
{
    connecting = true;
    Request([this](UnitSession&) -> UnitWorker::Continuation {
        // Enumeration takes tens of milliseconds on a real system: on the worker too.
        std::vector<UnitInfo> units = UnitSession::Enumerate();
        return [this, units = std::move(units)] {
            if (units.empty()) {
                // A unit that refused to open or to answer is gone: that failure is over.
                if (openFailures.Active())
                    view.ShowUnitStatus(_("No controller detected"));
                openFailures.Forget();
                readBackFailures.Forget();
                EndConnectionAttempt(false);
                return;
            }
            // The poll timer stays stopped while the user is asked.
            const std::optional<UnitChoice> choice = PickUnit(units);
            if (!choice || shutDown) {
                EndConnectionAttempt(false);
                return;
            }
            ConnectTo(units, *choice);
        };
    });
}

void UnitSupervisor::ConnectTo(const std::vector<UnitInfo>& units, UnitChoice choice)
{
    connecting = true;
    const UnitInfo unit = units[choice.index];
    Request([this, unit, base = view.ValuesToSend(), units, choice](UnitSession& session) -> UnitWorker::Continuation {
        ConnectOutcome outcome{unit, {}, std::nullopt, std::nullopt, base};
        // One program at a time per unit, taken as brk-pedal takes it: never opened unlocked.
        const UnitClaim claim =
            TakeUnit(unit, UNIT_LOCK_HOLDER_WINDOW, unitLock, session, ReadBackRequest{&outcome.stored});
        outcome.heldBy = claim.heldBy;
        outcome.openFailure = claim.openFailure;
        if (claim.outcome == UnitClaim::Outcome::ReadBackFailed || claim.outcome == UnitClaim::Outcome::NotLocked)
            outcome.readBackError = claim.failure;
        return [this, outcome, units, choice] {
            const bool ok = FinishConnection(outcome);
            if (ok)
                declinedUnits.clear();
            else if (choice.asked)
                declinedUnits = UnitSetKey(units);  // not asked about again every second
            EndConnectionAttempt(ok);
        };
    });
}

bool UnitSupervisor::FinishConnection(const ConnectOutcome& outcome)
{
    const UnitInfo& unit = outcome.unit;
    const wxString name = DisplayText(unit.product);

    if (!outcome.heldBy.empty()) {
        // Told once; the next attempts wait silently until the other program lets go.
        connected = false;
        if (!std::exchange(unitInUseTold, true))
            // TRANSLATORS: a unit's name and who holds it: "Brannick MIDI Pedal is in use by brk-pedal
            // (process 42); waiting for it".
            LogLine(wxString::Format(_("%s is in use by %s; waiting for it"), name, DisplayText(outcome.heldBy)));
        return false;
    }
    unitInUseTold = false;

    if (outcome.openFailure) {
        connected = false;
        if (openFailures.Failed(unit.path)) {
            LogLine(wxString::Format(_("%s could not be opened"), name));
            if (outcome.openFailure->permissionDenied) {
                LogLine(PermissionHint());
                view.UnitRefusedForPermission();
            }
        }
        view.ShowUnitStatus(wxString::Format(_("%s could not be opened"), name));
        return false;
    }
    if (const int attempts = openFailures.Succeeded(unit.path))
        // TRANSLATORS: a unit's name and how many attempts it took (always 2 or more).
        LogLine(wxString::Format(_("%s opened after %d attempts"), name, attempts));

    if (outcome.readBackError) {
        connected = false;
        if (readBackFailures.Failed(unit.path))
            // TRANSLATORS: a unit's name and what went wrong.
            LogLine(wxString::Format(_("Error communicating with %s: %s"), name, DisplayText(*outcome.readBackError)));
        return false;
    }
    if (const int attempts = readBackFailures.Succeeded(unit.path))
        // TRANSLATORS: a unit's name and how many attempts it took (always 2 or more).
        LogLine(wxString::Format(_("%s answered after %d attempts"), name, attempts));

    connected = true;
    if (std::exchange(lostWithoutRestart, false))
        view.ReconnectedWithoutRestart(unit, outcome.stored);
    else
        view.StoredSettingsRead(unit, outcome.stored);
    return true;
}

void UnitSupervisor::EndConnectionAttempt(bool connectedNow)
{
    connecting = false;
    if (shutDown)
        return;
    // The timer is one-shot and re-armed only here and after each poll: a stopped timer
    // would end supervision for good.
    pollTimer.StartOnce(connectedNow ? POLL_INTERVAL_MS : RETRY_INTERVAL_MS);
    view.ConnectionAttemptEnded();
}

void UnitSupervisor::ChooseUnit()
{
    Request([this](UnitSession&) -> UnitWorker::Continuation {
        std::vector<UnitInfo> units = UnitSession::Enumerate();
        return [this, units = std::move(units)] {
            if (units.empty()) {
                LogLine(_("No controllers found"));
                return;
            }
            const std::optional<std::size_t> choice = view.AskForUnit(units);
            if (!choice || shutDown)
                return;
            settings.SetLastUnit(wxString::FromUTF8(UnitKey(units[*choice])));
            released = false;

            // The change the window was about to send goes to the unit it was meant for.
            SendScheduledUpload();
            pollTimer.Stop();
            connected = false;
            Request([this](UnitSession& session) -> UnitWorker::Continuation {
                session.Close();
                unitLock.Release();
                return nullptr;
            });
            ConnectTo(units, UnitChoice{*choice, true});
        };
    });
}

void UnitSupervisor::ReleaseUnit()
{
    if (!connected || connecting)
        return;
    SendScheduledUpload();
    pollTimer.Stop();
    connected = false;
    released = true;
    Request([this](UnitSession& session) -> UnitWorker::Continuation {
        const std::string name = session.IsOpen() ? session.Unit().product : std::string();
        session.Close();
        unitLock.Release();
        return [this, name] {
            // TRANSLATORS: a unit's name.
            LogLine(wxString::Format(_("%s released: another program may use it now; Pedal > Choose unit... "
                                       "connects it again"),
                                     DisplayText(name)));
            view.ShowUnitStatus(_("Unit released"));
        };
    });
}

// --- upload and polling ----------------------------------------------------------------

void UnitSupervisor::ScheduleUpload() { uploadTimer.StartOnce(UPLOAD_DELAY_MS); }

bool UnitSupervisor::SendScheduledUpload()
{
    if (!uploadTimer.IsRunning())
        return false;
    uploadTimer.Stop();
    RequestUpload();
    return true;
}

void UnitSupervisor::CancelScheduledUpload() { uploadTimer.Stop(); }

void UnitSupervisor::RequestUpload()
{
    Request(
        [snapshot = view.ValuesToSend()](UnitSession& session) -> UnitWorker::Continuation {
            std::string failure;
            try {
                session.Upload(snapshot);
            } catch (const std::exception& e) {
                failure = e.what();
                if (failure.empty())
                    failure = Translate("unknown error");
            }
            if (failure.empty())
                return nullptr;
            return [failure] { LogLine(ControllerErrorLine(DisplayText(failure))); };
        },
        UnitWorker::Kind::Upload);
}

void UnitSupervisor::Poll()
{
    if (released)
        return;
    if (!connected) {
        if (!connecting)
            BeginConnection();
        return;
    }
    Request([this](UnitSession& session) -> UnitWorker::Continuation {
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
    });
}

void UnitSupervisor::OnPollResult(const std::optional<InputReport>& reply, bool stillAttached)
{
    if (pollHook)
        pollHook(reply);
    // A unit chosen meanwhile is being connected: its attempt re-arms the timer. A unit let
    // go is not looked after until one is chosen.
    if (connecting || released)
        return;
    if (!reply) {
        connected = false;
        lostWithoutRestart = stillAttached;
        LogLine(_("Controller disconnected"));
        view.ShowUnitStatus(_("Controller disconnected"));
        pollTimer.StartOnce(RETRY_INTERVAL_MS);
        return;
    }
    pollTimer.StartOnce(POLL_INTERVAL_MS);
    view.PedalReported(*reply);
}

void UnitSupervisor::OnTimer(wxTimerEvent& event)
{
    switch (event.GetId()) {
    case ID_UPLOAD_TIMER:
        RequestUpload();
        break;
    case ID_POLL_TIMER:
        Poll();
        break;
    default:
        break;
    }
}
