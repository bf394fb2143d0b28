// The window over the unit session: finding, choosing and opening the unit, the
// read-back into the controls, the upload after an edit, polling, noticing when the
// unit goes and reconnecting; and the routing of the window's three timers.
//
// Every exchange runs on the unit worker's thread, so the window never waits for the
// unit: each request carries a snapshot of what it needs, and its result comes back
// as a continuation that runs here, on the window's thread, where this file decides what
// the log, the status bar and the controls show.
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/translation.h>

#include "controller/commands.h"
#include "controller/error.h"
#include "controller/unit_claim.h"
#include "controller/unit_session.h"
#include "plot/xyplot.h"
#include "ui/display_text.h"
#include "ui/frame_tables.h"
#include "ui/ids.h"
#include "ui/main_frame.h"
#include "ui/unit_log_lines.h"
#include "ui/supervision_timing.h"
#include "ui/unit_choice.h"
#include "util/translation.h"

// What a connection attempt's open and read-back came to, on the worker's thread.
struct ConnectOutcome {
    UnitInfo unit;
    std::string heldBy;  // another program has the unit: who ("brk-pedal (process 42)")
    std::optional<OpenFailure> openFailure;
    std::optional<std::string> readBackError;
    SensorArray stored{};  // the unit's stored settings, when read
};

namespace {

void LogLine(const wxString& text)
{
    wxLogMessage("%s", text);
}

}  // namespace

// --- requests and their results ------------------------------------------------------

void MidiMainFrame::Request(UnitWorker::Task task, bool wait, UnitWorker::Kind kind)
{
    if (!worker->Post(std::move(task), kind))
        ++unitRequestsInFlight;  // a replaced upload's result was never going to come
    if (wait)
        WaitForUnit();
}

void MidiMainFrame::DeliverUnitResult(UnitWorker::Continuation continuation)
{
    {
        std::lock_guard<std::mutex> lock(unitResultsMutex);
        unitResults.push_back(std::move(continuation));
    }
    // Safe from any thread: queued for the window's event loop.
    CallAfter(&MidiMainFrame::RunUnitResults);
}

void MidiMainFrame::RunUnitResults()
{
    for (;;) {
        UnitWorker::Continuation next;
        {
            std::lock_guard<std::mutex> lock(unitResultsMutex);
            if (unitResults.empty())
                return;
            next = std::move(unitResults.front());
            unitResults.pop_front();
        }
        --unitRequestsInFlight;
        next();
    }
}

void MidiMainFrame::WaitForUnit()
{
    // A continuation may make a request of its own (a connection is two): wait for that too.
    while (unitRequestsInFlight > 0) {
        worker->WaitUntilIdle();
        RunUnitResults();
    }
}

// --- the window's own exchanges --------------------------------------------------------

void MidiMainFrame::SendControl(uint8_t status, uint8_t controller, uint8_t value)
{
    std::exception_ptr failure;
    Request(
        [&failure, status, controller, value](UnitSession& session) -> UnitWorker::Continuation {
            try {
                session.SendControl(status, controller, value);
            } catch (...) {
                failure = std::current_exception();
            }
            return [] {};
        },
        true);
    if (failure)
        std::rethrow_exception(failure);
}

bool MidiMainFrame::ExchangeReport(const OutputReport& report, InputReport& reply)
{
    bool ok = false;
    Request(
        [&ok, &reply, report](UnitSession& session) -> UnitWorker::Continuation {
            ok = session.ExchangeReport(report, reply);
            return [] {};
        },
        true);
    return ok;
}

// --- connection ------------------------------------------------------------------------

std::optional<MidiMainFrame::UnitChoice> MidiMainFrame::PickUnit(const std::vector<UnitInfo>& units)
{
    // The unit the user chose last is taken without asking whenever it is attached.
    const std::string remembered = config.Read(LAST_UNIT_KEY, wxString()).utf8_string();
    if (const std::optional<std::size_t> known = FindUnit(units, remembered))
        return UnitChoice{*known, false};
    if (units.size() == 1)
        return UnitChoice{0, false};

    // Once declined, the same set of units is not asked about again: "Choose unit..." asks.
    const std::vector<std::string> attached = UnitSetKey(units);
    if (attached == declinedUnits)
        return std::nullopt;
    const std::optional<std::size_t> choice = AskForUnit(this, units);
    if (!choice) {
        declinedUnits = attached;
        return std::nullopt;
    }
    config.Write(LAST_UNIT_KEY, wxString::FromUTF8(UnitKey(units[*choice])));
    config.Flush();
    return UnitChoice{*choice, true};
}

bool MidiMainFrame::ConnectController()
{
    BeginConnection(true);
    return connected;
}

void MidiMainFrame::BeginConnection(bool wait)
{
    connecting = true;
    Request(
        [this, wait](UnitSession&) -> UnitWorker::Continuation {
            // Enumeration takes tens of milliseconds on a real system: on the worker too.
            std::vector<UnitInfo> units = UnitSession::Enumerate();
            return [this, wait, units = std::move(units)] {
                if (units.empty()) {
                    // A unit that refused to open or to answer is gone: that failure is over.
                    if (openFailures.Active())
                        SetStatusText(_("No controller detected"), 1);
                    openFailures.Forget();
                    readBackFailures.Forget();
                    EndConnectionAttempt(false);
                    return;
                }
                // The poll timer stays stopped while the user is asked.
                const std::optional<UnitChoice> choice = PickUnit(units);
                if (!choice) {
                    EndConnectionAttempt(false);
                    return;
                }
                ConnectTo(units, *choice, wait);
            };
        },
        wait);
}

void MidiMainFrame::ConnectTo(const std::vector<UnitInfo>& units, UnitChoice choice, bool wait)
{
    connecting = true;
    const UnitInfo unit = units[choice.index];
    Request(
        [this, unit, base = sensors, units, choice](UnitSession& session) -> UnitWorker::Continuation {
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
        },
        wait);
}

bool MidiMainFrame::FinishConnection(const ConnectOutcome& outcome)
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
            if (outcome.openFailure->permissionDenied)
                LogLine(PermissionHint());
        }
        SetStatusText(wxString::Format(_("%s could not be opened"), name), 1);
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

    // Connecting never uploads: the unit's stored settings replace the window's values.
    // When those were the user's own (edits, a loaded preset), that is said.
    const bool changesValues = AnyStoredFieldDiffers(sensors, outcome.stored);
    const bool replacesOwnValues = ownValues && changesValues;
    // Setting a slider from code raises no change event: nothing is uploaded.
    SetControlValues(outcome.stored);
    storedInUnit = outcome.stored;
    // What the read-back replaced comes back with one undo, unless it replaced no more
    // than the values the window started with.
    if (changesValues && (ownValues || !history.Empty()))
        RecordStep(wxGetTranslation(RECONNECTION_STEP));
    else
        ValuesReplaced();
    ownValues = false;
    connected = true;

    LogLine(wxString::Format(_("%s connected"), name));
    if (replacesOwnValues) {
        LogLine(wxString::Format(_("Settings stored in %s replace the changes made while it was away"), name));
        ShowBaseTitle();  // the window no longer shows the preset the title named
    }
    SetStatusText(wxString::Format(_("%s connected"), name), 1);
    makePermanentButton->Disable();
    return true;
}

void MidiMainFrame::EndConnectionAttempt(bool connectedNow)
{
    connecting = false;
    if (closing)
        return;
    // The timer is one-shot and re-armed only here and after each poll: a stopped timer
    // would end supervision for good.
    pollTimer.StartOnce(connectedNow ? POLL_INTERVAL_MS : RETRY_INTERVAL_MS);
    // Whatever the outcome: a read-back may have moved the sliders.
    UpdateCurves();
}

void MidiMainFrame::StartupConnection()
{
    // Before the window shows: waited for, so that the start-up log is in order.
    ConnectController();
    if (!connected) {
        LogLine(_("Waiting for controller..."));
        if (!openFailures.Active())
            SetStatusText(_("No controller detected"), 1);
    }
}

// --- upload and polling ----------------------------------------------------------------

void MidiMainFrame::RequestUpload(bool wait)
{
    Request(
        [this, snapshot = sensors](UnitSession& session) -> UnitWorker::Continuation {
            std::string failure;
            try {
                session.Upload(snapshot);
            } catch (const std::exception& e) {
                failure = e.what();
                if (failure.empty())
                    failure = Translate("unknown error");
            }
            return [failure] {
                if (!failure.empty())
                    LogLine(ControllerErrorLine(DisplayText(failure)));
            };
        },
        wait, UnitWorker::Kind::Upload);
}

void MidiMainFrame::UploadSettings()
{
    RequestUpload(true);
}

void MidiMainFrame::PollController()
{
    if (!connected) {
        BeginConnection(false);
        return;
    }
    Request(
        [this](UnitSession& session) -> UnitWorker::Continuation {
            const std::optional<InputReport> reply = session.Poll();
            if (!reply) {
                session.Close();
                unitLock.Release();
            }
            return [this, reply] { OnPollResult(reply); };
        },
        false);
}

void MidiMainFrame::OnPollResult(const std::optional<InputReport>& reply)
{
    if (pollHook)
        pollHook(reply);
    if (!reply) {
        connected = false;
        LogLine(_("Controller disconnected"));
        SetStatusText(_("Controller disconnected"), 1);
        if (!closing)
            pollTimer.StartOnce(RETRY_INTERVAL_MS);
        return;
    }
    if (closing)
        return;
    pollTimer.StartOnce(POLL_INTERVAL_MS);
    for (int i = 0; i < SENSOR_COUNT; ++i)
        if ((*reply)[POLL_FLAG_OFFSET + i] != 0)
            TrackReading(i, (*reply)[i]);
}

void MidiMainFrame::OnTimer(wxTimerEvent& event)
{
    switch (event.GetId()) {
    case ID_UPLOAD_TIMER:
        RequestUpload(false);
        break;
    case ID_POLL_TIMER:
        PollController();
        break;
    case ID_TRACK_TIMER:
        plot->ClearMarker(0);
        break;
    default:
        break;
    }
}
