#pragma once
// Single-instance handoff: a second start of the program hands its preset path to the
// running instance over a Unix-domain socket in the user's private directory, and exits.

#include <memory>
#include <optional>

#include <wx/ipc.h>
#include <wx/string.h>

// The running instance's end: accepts handoffs unless a modal dialog is open.
class MidiServer final : public wxServer {
public:
    MidiServer();
    ~MidiServer() override;
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

    wxDECLARE_CLASS(MidiServer);
};

// The second start's end: makes the one connection that carries the path.
class MidiClient final : public wxClient {
public:
    MidiClient();
    ~MidiClient() override;
    wxConnectionBase* OnMakeConnection() override;

    wxDECLARE_CLASS(MidiClient);
};

// One handoff: in the running instance, loads the path it carries or raises the window.
class MidiConnection final : public wxConnection {
public:
    MidiConnection();
    ~MidiConnection() override;
    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;

    wxDECLARE_CLASS(MidiConnection);
};

// "BRKMidiPedalCtrl-" and the login name: names both the lock and the service.
wxString InstanceName();

// Where this user's instances meet: the private directory, the lock file's name in it
// and the socket's full path.
struct HandoffEndpoint {
    wxString directory;
    wxString lockName;
    wxString servicePath;
};

// None when no private directory can be trusted; the program then runs on its own,
// with neither the single-instance lock nor the service.
std::optional<HandoffEndpoint> FindHandoffEndpoint();

// The path as the running instance must see it: a relative one is resolved against this
// process's working directory, not the other's. Empty stays empty ("show yourself").
wxString HandoffPath(const wxString& path);

// Hands `path` to the instance serving `servicePath`; when none answers, tells the user
// it may be busy. Call it with the toolkit's logging silenced.
void HandOverToRunningInstance(const wxString& servicePath, const wxString& path);

// Offers the handoff service at `servicePath`; none when it cannot be created. Only the
// holder of the single-instance lock may call it: creating the service replaces whatever
// is at that path.
std::unique_ptr<MidiServer> OfferHandoffService(const wxString& servicePath);
