#pragma once
// Single-instance handoff: a second start of the program hands its preset path to the
// running instance over a Unix-domain socket in the user's private directory, and exits.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/string.h>

#include "app/handoff_protocol.h"

class HandoffService;
class ModalDialogWatch;
class wxTopLevelWindow;

// How the running window comes to the front: the toolkit's Raise(), or a stand-in that
// tests can count (raising cannot be seen without a window manager).
using RaiseWindow = std::function<void(wxTopLevelWindow&)>;
void RaiseWithToolkit(wxTopLevelWindow& window);

// What the running instance does with a path it took: raises its main window for an empty
// path ("show yourself"), loads the preset otherwise. Nothing without a main window.
void ApplyHandoff(const wxString& path, const RaiseWindow& raise);

// The running instance's end: refuses ("busy") while any modal dialog is open, native
// ones included, and otherwise takes the path and applies it once the loop is free.
class HandoffServer final {
public:
    ~HandoffServer();
    HandoffServer(const HandoffServer&) = delete;
    HandoffServer& operator=(const HandoffServer&) = delete;

    std::size_t OpenConnections() const;

private:
    friend std::unique_ptr<HandoffServer> OfferHandoffService(const wxString& servicePath, RaiseWindow raise);
    explicit HandoffServer(RaiseWindow raise);
    HandoffReply Answer(const std::string& utf8Path);

    RaiseWindow raise;
    std::unique_ptr<ModalDialogWatch> dialogs;  // before the service, which asks it
    std::unique_ptr<HandoffService> service;
};

// "BRKMidiPedalCtrl-" and the login name: names both the lock and the socket.
wxString InstanceName();

// Where this user's instances meet: the private directory, the lock file's name in it
// and the socket's full path.
struct HandoffEndpoint {
    wxString directory;
    wxString lockName;
    wxString servicePath;
};

// None when no private directory can be trusted, or none is short enough for a socket's
// address; the program then runs on its own, with neither the single-instance lock nor
// the service (a lock without a socket would make every later start report "busy").
std::optional<HandoffEndpoint> FindHandoffEndpoint();

// The path as the running instance must see it: a relative one is resolved against this
// process's working directory, not the other's. Empty stays empty ("show yourself").
wxString HandoffPath(const wxString& path);

// Hands `path` to the instance serving `servicePath`; when it does not take it, tells the
// user it may be busy.
void HandOverToRunningInstance(const wxString& servicePath, const wxString& path);

// Offers the handoff service at `servicePath`; none when it cannot be created. Only the
// holder of the single-instance lock may call it: creating the service replaces whatever
// is at that path.
std::unique_ptr<HandoffServer> OfferHandoffService(const wxString& servicePath,
                                                   RaiseWindow raise = RaiseWithToolkit);
