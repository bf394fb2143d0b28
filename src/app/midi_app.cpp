#include "app/midi_app.h"

#include <csignal>
#include <cstdlib>
#include <ctime>

#include <wx/cmdline.h>
#include <wx/snglinst.h>
#include <wx/translation.h>

#include "app/instance_handoff.h"
#include "ui/main_frame.h"
#include "ui/translations.h"
#include "util/translation.h"

namespace {

// A request to end (a logout's SIGHUP, a service manager's SIGTERM, Ctrl+C) is a close like
// the user's: a running upload completes and an edit still waiting reaches the unit. Called
// from the event loop, never from the signal handler itself.
void CloseOnSignal(int)
{
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Close(true);
    else
        wxTheApp->ExitMainLoop();
}

}  // namespace

MidiApp::MidiApp() = default;

MidiApp::~MidiApp() = default;

void MidiApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    // One optional preset path and nothing else: not even the toolkit's usual switches.
    // TRANSLATORS: the one parameter in the program's usage text: a preset file.
    parser.AddParam(_("file name"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool MidiApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (parser.GetParamCount() > 0)
        commandLinePath = parser.GetParam(0);
    return true;
}

bool MidiApp::OnCmdLineError(wxCmdLineParser& parser)
{
    parser.Usage();
    return false;
}

bool MidiApp::OnInit()
{
    // Before the command line is parsed: its usage text is translated too.
    UseUserLanguage(CatalogDirectory(ExecutablePath()));
    if (!wxApp::OnInit())
        return false;

    // Only preset saving draws from the generator (the random head of every file).
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    if (!BecomeRunningInstance())
        return false;

    auto* frame = new MidiMainFrame(BASE_TITLE);
    frame->Show();
    SetTopWindow(frame);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        SetSignalHandler(signal, CloseOnSignal);

    // After the controller's read-back in the window's constructor, so the preset's values win.
    if (!commandLinePath.empty())
        frame->LoadPreset(commandLinePath);
    return true;
}

int MidiApp::OnExit()
{
    // The service first: its socket goes with it, and only then may a new start take the
    // lock and create its own socket at the same path, which this one would otherwise delete.
    handoffServer.reset();
    instanceChecker.reset();
    return 0;
}
