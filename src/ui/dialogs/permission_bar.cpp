// The permission bar and the helper it runs.
#include "ui/dialogs/permission_bar.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/display.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>
#include <wx/stream.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "core/unit/access_helper.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

namespace {

void LogLine(const std::string& text) { wxLogMessage("%s", wxString::FromUTF8(text)); }

// The last line that is not blank of what a stream holds; the stream has ended.
wxString LastLine(wxInputStream* stream)
{
    std::string text;
    char buffer[512];
    while (stream && stream->CanRead()) {
        stream->Read(buffer, sizeof buffer);
        const size_t read = stream->LastRead();
        if (read == 0)
            break;
        text.append(buffer, read);
    }
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return wxString();
    const std::size_t start = text.rfind('\n', end);
    return wxString::FromUTF8(text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1)));
}

}  // namespace

// The running helper. It outlives the bar when the window closes first: it is then
// forgotten, and still deletes itself when the helper ends.
class PermissionBar::HelperProcess final : public wxProcess {
public:
    explicit HelperProcess(PermissionBar* bar) : wxProcess(wxPROCESS_REDIRECT), bar(bar) {}

    void Forget() { bar = nullptr; }

    void OnTerminate(int, int status) override
    {
        const wxString complaint = LastLine(GetErrorStream());
        if (bar)
            bar->HelperEnded(status, complaint);
        delete this;
    }

private:
    PermissionBar* bar;
};

PermissionBar::PermissionBar(wxWindow* parent) : wxInfoBar(parent, wxID_ANY)
{
    AddButton(ALLOW_ACCESS_BUTTON_ID, _("Allow access..."));
    // The toolkit's stock label, in the user's language.
    NameUnlabelledInfoBarButtons(this, wxGetStockLabel(wxID_CLOSE, wxSTOCK_NOFLAGS));
    // Handled here, the button leaves the bar in place (the toolkit's default hides it).
    Bind(wxEVT_BUTTON, &PermissionBar::OnAllowAccess, this, ALLOW_ACCESS_BUTTON_ID);
}

PermissionBar::~PermissionBar()
{
    if (helper)
        helper->Forget();
}

void PermissionBar::Offer()
{
    if (IsShown())
        return;
    ShowMessage(_("The pedal unit needs permission to be used"), wxICON_WARNING);
    GrowWindowToShowAll();
}

void PermissionBar::Withdraw()
{
    if (IsShown())
        Dismiss();
}

void PermissionBar::OnAllowAccess(wxCommandEvent&)
{
    if (helper)
        return;  // its prompt is open already
    if (!ProgramOnPath(PKEXEC_PROGRAM)) {
        LogLine(PkexecMissingLine());
        return;
    }
    const std::vector<std::string> command = AccessHelperCommand();
    std::vector<const char*> argv;
    for (const std::string& word : command)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);

    auto* process = new HelperProcess(this);
    // Asynchronous: the window goes on while polkit asks for the password.
    if (wxExecute(argv.data(), wxEXEC_ASYNC, process) == 0) {
        delete process;
        LogLine(AccessOutcomeLine(AccessOutcome::Failed, -1, PKEXEC_PROGRAM));
        return;
    }
    helper = process;
    SetButtonEnabled(false);
}

void PermissionBar::HelperEnded(int status, const wxString& complaint)
{
    helper = nullptr;
    SetButtonEnabled(true);
    // On success the unit connects at the next attempt, and the window withdraws the bar then.
    LogLine(AccessOutcomeLine(AccessOutcomeOf(status), status, complaint.utf8_string()));
}

void PermissionBar::SetButtonEnabled(bool enabled)
{
    // The toolkit has no call for a button of the bar; GTK's own bar has one.
    EnableInfoBarButton(this, ALLOW_ACCESS_BUTTON_ID, enabled);
}

void PermissionBar::GrowWindowToShowAll()
{
    // The window was fitted to its contents without the bar: it grows by what the bar
    // takes, within the screen's work area, rather than cut its lower part off.
    wxWindow* window = wxGetTopLevelParent(this);
    if (!window || !window->GetSizer())
        return;
    const wxSize needed = window->GetSizer()->ComputeFittingWindowSize(window);
    const wxSize now = window->GetSize();
    if (needed.y <= now.y)
        return;
    const int display = wxDisplay::GetFromWindow(window);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    window->SetSize(now.x, std::min(needed.y, std::max(area.height, now.y)));
}

}  // namespace midi_pedal
