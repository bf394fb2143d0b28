#pragma once
// The application object: command line, start-up, single-instance handoff, shutdown.

#include <memory>

#include <wx/app.h>

class HandoffServer;
class wxSingleInstanceChecker;

class MidiApp final : public wxApp {
public:
    MidiApp();
    ~MidiApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnCmdLineError(wxCmdLineParser& parser) override;

private:
    // Takes the per-user instance lock and offers the handoff service. False when another
    // instance runs: the path has then been handed to it (or the user told it is busy).
    bool BecomeRunningInstance();

    std::unique_ptr<HandoffServer> handoffServer;
    std::unique_ptr<wxSingleInstanceChecker> instanceChecker;
    wxString commandLinePath;
};

wxDECLARE_APP(MidiApp);
