// The window's side of the unit's supervision. See unit_supervisor.h.
#include "ui/unit/unit_supervisor.h"

#include <utility>

#include <wx/log.h>

#include "ui/frame/display_text.h"
#include "ui/frame/ids.h"
#include "ui/settings/settings.h"
#include "ui/unit/unit_log_lines.h"

namespace midi_pedal {

UnitSupervisor::UnitSupervisor(UnitView& view, Settings& settings)
    : view(view), settings(settings), uploadTimer(this, ID_UPLOAD_TIMER), pollTimer(this, ID_POLL_TIMER),
      // Safe from any thread: queued for the window's event loop, and gone with this handler.
      supervisor(std::make_unique<Supervisor>(static_cast<SupervisorView&>(*this),
                                              static_cast<SupervisorTimers&>(*this),
                                              [this](std::function<void()> call) { CallAfter(std::move(call)); }))
{
    Bind(wxEVT_TIMER, &UnitSupervisor::OnTimer, this);
}

UnitSupervisor::~UnitSupervisor()
{
    // Completes the final upload and every store while the timers and the view still exist.
    supervisor.reset();
}

void UnitSupervisor::AskForUnit(const std::vector<UnitInfo>& units, UnitAnswer answer)
{
    answer(view.AskForUnit(units));
}

std::string UnitSupervisor::RememberedUnit() { return settings.LastUnit().utf8_string(); }

void UnitSupervisor::RememberUnit(const std::string& key) { settings.SetLastUnit(wxString::FromUTF8(key)); }

void UnitSupervisor::Log(const std::string& line) { wxLogMessage("%s", DisplayText(line)); }

void UnitSupervisor::ShowUnitStatus(const std::string& text) { view.ShowUnitStatus(DisplayText(text)); }

void UnitSupervisor::UnitRefusedForPermission()
{
    // The udev rule that would let the user in, named after the refusal's own line.
    wxLogMessage("%s", PermissionHint());
    view.UnitRefusedForPermission();
}

bool UnitSupervisor::TimerRunning(SupervisorTimer timer) const
{
    return (timer == SupervisorTimer::Upload ? uploadTimer : pollTimer).IsRunning();
}

void UnitSupervisor::OnTimer(wxTimerEvent& event)
{
    switch (event.GetId()) {
    case ID_UPLOAD_TIMER:
        supervisor->TimerFired(SupervisorTimer::Upload);
        break;
    case ID_POLL_TIMER:
        supervisor->TimerFired(SupervisorTimer::Poll);
        break;
    default:
        break;
    }
}

}  // namespace midi_pedal
