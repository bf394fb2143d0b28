#include "app/midi_app.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "app/instance_handoff.h"
#include "ui/frame/main_frame.h"
#include "ui/settings/translations.h"
#include "core/util/translation.h"
#include "core/util/utf8.h"

namespace midi_pedal {

namespace {

std::vector<std::string>& RawArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string Displayable(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(bytes[i])), bytes.size() - i);
        const std::string sequence = bytes.substr(i, length);
        if (IsValidUtf8(sequence)) {
            text += sequence;
            i += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i++]);
        text += "\\x";
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

int& EarlyExitStatusSlot()
{
    static int status = EXIT_FAILURE;
    return status;
}

}  // namespace

int EarlyExitStatus() { return EarlyExitStatusSlot(); }

void EndStartWith(int status) { EarlyExitStatusSlot() = status; }

void KeepRawArguments(int argc, char** argv)
{
    RawArguments().assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::vector<std::string> ArgumentsNotUtf8(const std::vector<std::string>& arguments)
{
    std::vector<std::string> found;
    for (const std::string& argument : arguments)
        if (!IsValidUtf8(argument))
            found.push_back(Displayable(argument));
    return found;
}

namespace {

// A request to end (a logout's SIGHUP, a service manager's SIGTERM, Ctrl+C) is a close like
// the user's: a running upload completes and an edit still waiting reaches the unit. Called
// from the event loop, never from the signal handler itself; that loop may be an open
// dialog's, which the window then ends first, closing once the loop has returned.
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
    parser.AddSwitch("h", "help", _("show this help message and exit"), wxCMD_LINE_OPTION_HELP);
}

bool MidiApp::OnCmdLineHelp(wxCmdLineParser& parser)
{
    parser.Usage();
    EndStartWith(EXIT_SUCCESS);
    return false;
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
    EndStartWith(EXIT_FAILURE);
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

    NoticeUnconvertedPath();
    if (!BecomeRunningInstance())
        return false;

    auto* frame = new MidiMainFrame(BASE_TITLE);
    if (handoffServer)
        handoffServer->ApplyBeforeClosing(*frame);
    frame->Show();
    SetTopWindow(frame);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        SetSignalHandler(signal, CloseOnSignal);
    // After the start-up's read-back, which the window does not wait for: the log keeps its
    // order (the unit's lines before these), and the preset's values win over the unit's.
    frame->AfterStartupReadBack([this, frame] {
        LogStartupNotices();
        if (!commandLinePath.empty())
            frame->LoadPreset(commandLinePath);
    });
    return true;
}

int MidiApp::OnExit()
{
    // The service first: its socket goes with it, and only then may a new start take the
    // lock and create its own socket at the same path, which this one would otherwise delete.
    handoffServer.reset();
    instanceLock.Release();
    return 0;
}

void MidiApp::NoticeUnconvertedPath()
{
    // Only when the toolkit left the path out: in a locale of another encoding it converts it.
    if (!commandLinePath.empty())
        return;
    for (const std::string& name : ArgumentsNotUtf8(RawArguments()))
        // TRANSLATORS: a file name as given, its stray bytes written as \xFF.
        startupNotices.push_back(wxString::Format(_("The file name %s is not valid UTF-8 and was not opened"),
                                                  wxString::FromUTF8(name)));
}

void MidiApp::LogStartupNotices()
{
    for (const wxString& notice : startupNotices)
        wxLogMessage("%s", notice);
    startupNotices.clear();
}

}  // namespace midi_pedal
