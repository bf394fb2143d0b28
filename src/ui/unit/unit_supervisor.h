#pragma once
// The window's side of the unit's supervision (core/unit/supervisor.h holds its state
// machine): the timers it asks for, as wxTimers; the hop of every result to the window's
// thread (CallAfter); and the window it reports to (UnitView), its texts as the toolkit's.
// Every unit request the window makes comes through here: upload, store, calibration's
// neutral curve, unit information, choice and release.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/unit/report.h"
#include "core/unit/sensor_settings.h"
#include "core/unit/supervisor.h"
#include "core/unit/unit_info.h"
#include "core/unit/unit_worker.h"

namespace midi_pedal {

class Settings;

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

class UnitSupervisor final : public wxEvtHandler, private SupervisorView, private SupervisorTimers {
public:
    using PollHook = Supervisor::PollHook;

    UnitSupervisor(UnitView& view, Settings& settings);
    // Shuts down if that was not done, then waits for the final upload and every store.
    ~UnitSupervisor() override;
    UnitSupervisor(const UnitSupervisor&) = delete;
    UnitSupervisor& operator=(const UnitSupervisor&) = delete;

    // The first connection attempt, not waited for (Supervisor::StartupConnection): its
    // result reaches the view from the event loop, once the window is on the screen.
    void StartupConnection() { supervisor->StartupConnection(); }

    // A request of the caller's own; its result comes back on the window's thread.
    void Request(UnitWorker::Task task, UnitWorker::Kind kind = UnitWorker::Kind::Other)
    {
        supervisor->Request(std::move(task), kind);
    }

    // The upload of an edit, 250 ms after it; a newer edit restarts the wait.
    void ScheduleUpload() { supervisor->ScheduleUpload(); }
    // An upload waiting for its time is asked for now (false when none waits).
    bool SendScheduledUpload() { return supervisor->SendScheduledUpload(); }
    void RequestUpload() { supervisor->RequestUpload(); }
    // Make permanent, of what the window shows (Supervisor::RequestStore).
    void RequestStore(Supervisor::StoreDone done = {}) { supervisor->RequestStore(std::move(done)); }
    // Calibration's neutral configuration (Supervisor::RequestNeutralUpload).
    void RequestNeutralUpload(const SensorArray& neutral) { supervisor->RequestNeutralUpload(neutral); }
    // Pedal > Unit information... (Supervisor::RequestUnitInformation).
    void RequestUnitInformation(Supervisor::InformationDone done)
    {
        supervisor->RequestUnitInformation(std::move(done));
    }
    // Pedal > Choose unit... (Supervisor::ChooseUnit): the dialog comes at once.
    void ChooseUnit() { supervisor->ChooseUnit(); }
    // Pedal > Release unit (Supervisor::ReleaseUnit).
    void ReleaseUnit() { supervisor->ReleaseUnit(); }

    // Hands every poll's answer (or its failure) to `hook` too, while calibration runs.
    void SetPollHook(PollHook hook) { supervisor->SetPollHook(std::move(hook)); }

    bool Connected() const { return supervisor->Connected(); }
    bool Connecting() const { return supervisor->Connecting(); }
    // The first connection attempt has not ended yet.
    bool StartingUp() const { return supervisor->StartingUp(); }

    // Ends supervision (Supervisor::Shutdown): `ended` is called once the final upload and
    // every requested store are done.
    void Shutdown(std::function<void()> ended) { supervisor->Shutdown(std::move(ended)); }

    // Waits until every request has been served and its result handled (start-up, tests).
    void WaitForResults() { supervisor->WaitForResults(); }
    int RequestsInFlight() const { return supervisor->RequestsInFlight(); }
    UnitWorker& Worker() { return supervisor->Worker(); }
    wxTimer& UploadTimer() { return uploadTimer; }
    wxTimer& PollTimer() { return pollTimer; }

private:
    friend struct MainFrameProbe;  // tests start connection attempts of their own

    // SupervisorView
    SensorArray ValuesToSend() override { return view.ValuesToSend(); }
    void AskForUnit(const std::vector<UnitInfo>& units, UnitAnswer answer) override;
    std::string RememberedUnit() override;
    void RememberUnit(const std::string& key) override;
    void Log(const std::string& line) override;
    void ShowUnitStatus(const std::string& text) override;
    void UnitRefusedForPermission() override;
    void StoredSettingsRead(const UnitInfo& unit, const SensorArray& stored) override
    {
        view.StoredSettingsRead(unit, stored);
    }
    void ReconnectedWithoutRestart(const UnitInfo& unit, const SensorArray& stored) override
    {
        view.ReconnectedWithoutRestart(unit, stored);
    }
    void ConnectionAttemptEnded() override { view.ConnectionAttemptEnded(); }
    void PedalReported(const InputReport& reply) override { view.PedalReported(reply); }

    // SupervisorTimers
    void StartTimer(SupervisorTimer timer, int ms) override { TimerOf(timer).StartOnce(ms); }
    void StopTimer(SupervisorTimer timer) override { TimerOf(timer).Stop(); }
    bool TimerRunning(SupervisorTimer timer) const override;
    wxTimer& TimerOf(SupervisorTimer timer) { return timer == SupervisorTimer::Upload ? uploadTimer : pollTimer; }
    void OnTimer(wxTimerEvent& event);

    UnitView& view;
    Settings& settings;
    wxTimer uploadTimer;
    wxTimer pollTimer;
    // Last: it reports to everything above until it is gone.
    std::unique_ptr<Supervisor> supervisor;
};

}  // namespace midi_pedal
