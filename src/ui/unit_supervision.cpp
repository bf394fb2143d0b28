// The window over the unit session: finding, choosing and opening the unit, the
// read-back into the controls, the upload after an edit, making the configuration
// permanent, polling, noticing when the unit goes and reconnecting; and the routing of
// the window's three timers. The session does the exchanges; this file decides what
// the log, the status bar and the controls show.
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

namespace {

constexpr const char* PERMISSION_HINT = "Permission denied: see \"Permissions on Linux\" in the README";

void LogLine(const wxString& text)
{
    wxLogMessage("%s", text);
}

// Asks which unit to use until the user picks one: Cancel shows the question again.
int ChooseController(wxWindow* parent, const std::vector<UnitInfo>& units)
{
    wxArrayString names;
    for (const UnitInfo& unit : units)
        names.Add(DisplayText(unit.product));
    int choice = -1;
    while (choice < 0)
        choice = wxGetSingleChoiceIndex("Please select your controller from the list", "Select controller", names,
                                        parent, wxDefaultCoord, wxDefaultCoord, true, wxCHOICE_WIDTH,
                                        wxCHOICE_HEIGHT);
    return choice;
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

}  // namespace

void MidiMainFrame::SendControl(uint8_t status, uint8_t controller, uint8_t value)
{
    session->SendControl(status, controller, value);
}

bool MidiMainFrame::ExchangeReport(const OutputReport& report, InputReport& reply)
{
    return session->ExchangeReport(report, reply);
}

bool MidiMainFrame::ConnectController()
{
    PollRearm rearm(pollTimer);

    const std::vector<UnitInfo> units = UnitSession::Enumerate();
    if (units.empty())
        return false;

    const std::size_t choice = units.size() == 1 ? 0 : static_cast<std::size_t>(ChooseController(this, units));
    const wxString name = DisplayText(units[choice].product);

    if (const std::optional<OpenFailure> failure = session->Open(units[choice])) {
        LogLine(name + " could not be opened");
        if (failure->permissionDenied)
            LogLine(PERMISSION_HINT);
        return false;
    }

    try {
        session->ReadBack(sensors);
    } catch (const std::exception& e) {
        session->Close();
        LogLine("Error communicating with " + name + ": " + DisplayText(e.what()));
        return false;
    }
    // Setting a slider from code raises no change event: nothing is uploaded.
    for (int s = 0; s < SENSOR_COUNT; ++s)
        if (sensors[s].active)
            for (int j = 0; j < PARAMETER_COUNT; ++j)
                sliders[s][j]->SetValue(sensors[s].parameters[j]);

    mainPanel->TransferDataToWindow();
    LogLine(name + " connected");
    SetStatusText(name + " connected", 1);
    makePermanentButton->Disable();
    rearm.Connected();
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

void MidiMainFrame::OnMakePermanent(wxCommandEvent&)
{
    try {
        session->MakePermanent();
        LogLine("Permanent changes successful");
        makePermanentButton->Disable();
    } catch (const std::exception& e) {
        LogLine("Error communicating with controller: " + DisplayText(e.what()));
    }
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
        SetStatusText("No controller detected", 1);
    }
}
