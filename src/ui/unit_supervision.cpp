// The window over the unit session: finding, choosing and opening the unit, the
// read-back into the controls, the upload after an edit, polling, noticing when the
// unit goes and reconnecting; and the routing of the window's three timers. The
// session does the exchanges; this file decides what the log, the status bar and the
// controls show.
#include <algorithm>
#include <exception>
#include <vector>

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/slider.h>

#include "controller/commands.h"
#include "controller/error.h"
#include "controller/unit_session.h"
#include "plot/xyplot.h"
#include "ui/display_text.h"
#include "ui/ids.h"
#include "ui/main_frame.h"
#include "ui/supervision_timing.h"
#include "ui/unit_choice.h"

namespace {

constexpr const char* PERMISSION_HINT = "Permission denied: see \"Permissions on Linux\" in the README";

void LogLine(const wxString& text)
{
    wxLogMessage("%s", text);
}

// Re-arms the poll timer when a connection attempt or a poll ends, however it ends:
// the timer is one-shot, and a stopped timer would end supervision for good.
class PollRearm final {
public:
    explicit PollRearm(wxTimer& timer) : timer(timer) {}
    PollRearm(const PollRearm&) = delete;
    PollRearm& operator=(const PollRearm&) = delete;
    ~PollRearm() { timer.StartOnce(interval); }

    void Connected() { interval = POLL_INTERVAL_MS; }

private:
    wxTimer& timer;
    int interval = RETRY_INTERVAL_MS;
};

bool AnyStoredFieldDiffers(const SensorArray& a, const SensorArray& b)
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (a[s].active && !SameStoredFields(a[s], b[s]))
            return true;
    return false;
}

}  // namespace

void MidiMainFrame::SendControl(uint8_t status, uint8_t controller, uint8_t value)
{
    session->SendControl(status, controller, value);
}

bool MidiMainFrame::ExchangeReport(const OutputReport& report, InputReport& reply)
{
    return session->ExchangeReport(report, reply);
}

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
    PollRearm rearm(pollTimer);

    const std::vector<UnitInfo> units = UnitSession::Enumerate();
    if (units.empty()) {
        // A unit that refused to open or to answer is gone: that failure is over.
        if (openFailures.Active())
            SetStatusText("No controller detected", 1);
        openFailures.Forget();
        readBackFailures.Forget();
        return false;
    }

    const std::optional<UnitChoice> choice = PickUnit(units);
    if (!choice)
        return false;
    if (!OpenAndReadBack(units[choice->index])) {
        if (choice->asked)
            declinedUnits = UnitSetKey(units);
        return false;
    }
    declinedUnits.clear();
    rearm.Connected();
    return true;
}

bool MidiMainFrame::OpenAndReadBack(const UnitInfo& unit)
{
    const wxString name = DisplayText(unit.product);

    if (const std::optional<OpenFailure> failure = session->Open(unit)) {
        if (openFailures.Failed(unit.path)) {
            LogLine(name + " could not be opened");
            if (failure->permissionDenied)
                LogLine(PERMISSION_HINT);
        }
        SetStatusText(name + " could not be opened", 1);
        return false;
    }
    if (const int attempts = openFailures.Succeeded(unit.path))
        LogLine(wxString::Format("%s opened after %d attempts", name, attempts));

    SensorArray stored = sensors;
    try {
        session->ReadBack(stored);
    } catch (const std::exception& e) {
        session->Close();
        if (readBackFailures.Failed(unit.path))
            LogLine("Error communicating with " + name + ": " + DisplayText(e.what()));
        return false;
    }
    if (const int attempts = readBackFailures.Succeeded(unit.path))
        LogLine(wxString::Format("%s answered after %d attempts", name, attempts));

    // Connecting never uploads: the unit's stored settings replace the window's values.
    // When those were the user's own (edits, a loaded preset), that is said.
    const bool replacesOwnValues = ownValues && AnyStoredFieldDiffers(sensors, stored);
    sensors = stored;
    ownValues = false;
    // Setting a slider from code raises no change event: nothing is uploaded.
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (sensors[s].active)
            for (int j = 0; j < PARAMETER_COUNT; ++j)
                sliders[s][j]->SetValue(sensors[s].parameters[j]);
    mainPanel->TransferDataToWindow();

    LogLine(name + " connected");
    if (replacesOwnValues) {
        LogLine("Settings stored in " + name + " replace the changes made while it was away");
        ShowBaseTitle();  // the window no longer shows the preset the title named
    }
    SetStatusText(name + " connected", 1);
    makePermanentButton->Disable();
    return true;
}

void MidiMainFrame::UploadSettings()
{
    try {
        session->Upload(sensors);
    } catch (const std::exception& e) {
        LogLine("Error communicating with controller: " + DisplayText(e.what()));
    }
}

void MidiMainFrame::RunPendingUpload()
{
    if (!uploadTimer.IsRunning())
        return;
    uploadTimer.Stop();
    if (session->IsOpen())
        UploadSettings();
}

void MidiMainFrame::PollController()
{
    if (!session->IsOpen()) {
        ConnectController();
        // Whatever the outcome: a read-back may have moved the sliders.
        UpdateCurves();
        return;
    }

    PollRearm rearm(pollTimer);
    const std::optional<InputReport> reply = session->Poll();
    if (!reply) {
        session->Close();
        LogLine("Controller disconnected");
        SetStatusText("Controller disconnected", 1);
        return;
    }
    rearm.Connected();
    for (int i = 0; i < SENSOR_COUNT; ++i)
        if ((*reply)[POLL_FLAG_OFFSET + i] != 0)
            TrackReading(i, (*reply)[i]);
}

void MidiMainFrame::OnTimer(wxTimerEvent& event)
{
    switch (event.GetId()) {
    case ID_UPLOAD_TIMER:
        UploadSettings();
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

void MidiMainFrame::StartupConnection()
{
    ConnectController();
    if (!session->IsOpen()) {
        LogLine("Waiting for controller...");
        if (!openFailures.Active())
            SetStatusText("No controller detected", 1);
    }
}
