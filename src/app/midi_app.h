#pragma once
// The application object: command line, start-up, single-instance handoff, shutdown.

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>

#include "core/util/lock_file.h"

namespace midi_pedal {

class HandoffServer;

class MidiApp final : public wxApp {
public:
    MidiApp();
    ~MidiApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnCmdLineError(wxCmdLineParser& parser) override;
    bool OnCmdLineHelp(wxCmdLineParser& parser) override;

private:
    // Takes the per-user instance lock and offers the handoff service. False when another
    // instance runs: the path has then been handed to it (or the user told it is busy).
    bool BecomeRunningInstance();

    // Logs the start-up's notices in the window, once it has its log.
    void LogStartupNotices();
    // A file name the toolkit dropped for not being UTF-8: noticed, and said.
    void NoticeUnconvertedPath();

    std::unique_ptr<HandoffServer> handoffServer;
    // Held by the kernel: released when this process ends, however it ends.
    LockFile instanceLock;
    wxString commandLinePath;
    // What the start-up found worth saying before the window's log existed.
    std::vector<wxString> startupNotices;
};

}  // namespace midi_pedal

wxDECLARE_APP(midi_pedal::MidiApp);

namespace midi_pedal {

// The status of a start that ended before it showed a window: 0 when it did what it was
// asked (the usage on --help, the path handed to the running instance), non-zero when not.
// The toolkit's entry reports every such start as a failure, so main asks here.
int EarlyExitStatus();
void EndStartWith(int status);

// The command line's arguments as bytes, before the toolkit converts them (main keeps them).
void KeepRawArguments(int argc, char** argv);

// The arguments (after the program's name) that are no valid UTF-8, shown with their
// stray bytes as "\xFF": those the toolkit cannot convert and leaves out.
std::vector<std::string> ArgumentsNotUtf8(const std::vector<std::string>& arguments);

}  // namespace midi_pedal
