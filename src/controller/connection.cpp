// Connection supervision: finding, choosing and opening the unit, polling it, noticing
// when it goes and reconnecting; and the routing of the window's three timers.
#include <exception>
#include <vector>

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/log.h>
#include <wx/panel.h>

#include "controller/commands.h"
#include "controller/hid_link.h"
#include "controller/narrow_text.h"
#include "plot/xyplot.h"
#include "ui/ids.h"
#include "ui/main_frame.h"

namespace {

constexpr int POLL_INTERVAL_MS = 50;
constexpr int RETRY_INTERVAL_MS = 1000;

constexpr const char* PERMISSION_HINT = "Permission denied: see \"Permissions on Linux\" in the README";

void LogLine(const wxString& text)
{
    wxLogMessage("%s", text);
}

// Asks which unit to use until the user picks one: Cancel shows the question again.
int ChooseController(wxWindow* parent, const std::vector<ControllerEntry>& entries)
{
    wxArrayString names;
    for (const ControllerEntry& entry : entries)
        names.Add(DisplayText(entry.name));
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

bool MidiMainFrame::ConnectController()
{
    PollRearm rearm(pollTimer);

    const std::vector<ControllerEntry> entries = EnumerateControllers();
    if (entries.empty())
        return false;

    const std::size_t choice = entries.size() == 1 ? 0 : static_cast<std::size_t>(ChooseController(this, entries));
    const wxString name = DisplayText(entries[choice].name);

    if (device) {
        CloseController(device);
        device = nullptr;
    }

    int openError = 0;
    device = OpenController(entries[choice].path, openError);
    if (!device) {
        LogLine(name + " could not be opened");
        if (IsPermissionDenied(openError, entries[choice].path))
            LogLine(PERMISSION_HINT);
        return false;
    }

    try {
        for (int i = SENSOR_COUNT - 1; i >= 0; --i)
            if (sensors[i].active)
                ReadBack(i);
    } catch (const std::exception& e) {
        CloseController(device);
        device = nullptr;
        LogLine("Error communicating with " + name + ": " + DisplayText(e.what()));
        return false;
    }

    mainPanel->TransferDataToWindow();
    LogLine(name + " connected");
    SetStatusText(name + " connected", 1);
    makePermanentButton->Disable();
    rearm.Connected();
    return true;
}

void MidiMainFrame::PollController()
{
    if (!device) {
        ConnectController();
        // Whatever the outcome: a read-back may have moved the sliders.
        UpdateCurves();
        return;
    }

    PollRearm rearm(pollTimer);
    InputReport reply{};
    if (!ExchangeReport(PollReport(), reply)) {
        CloseController(device);
        device = nullptr;
        LogLine("Controller disconnected");
        SetStatusText("Controller disconnected", 1);
        return;
    }
    rearm.Connected();
    for (int i = 0; i < SENSOR_COUNT; ++i)
        if (reply[POLL_FLAG_OFFSET + i] != 0)
            TrackReading(i, reply[i]);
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
    device = nullptr;
    ConnectController();
    if (!device) {
        LogLine("Waiting for controller...");
        SetStatusText("No controller detected", 1);
    }
}
