#pragma once
// Single-instance handoff: a second start of the program hands its preset path to the
// running instance over a Unix-domain socket in the user's private directory, and exits.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/event.h>
#include <wx/string.h>

#include "core/handoff/handoff_protocol.h"

class wxTopLevelWindow;
class wxWindow;

namespace midi_pedal {

class HandoffService;
class ModalDialogWatch;

// How the running window comes to the front, with the activation token the second start
// passed on (empty when it had none): the toolkit's Raise() after handing the token to GTK, or
// a stand-in that tests can count (raising cannot be seen without a window manager).
using RaiseWindow = std::function<void(wxTopLevelWindow&, const std::string& token)>;
void RaiseWithToolkit(wxTopLevelWindow& window, const std::string& token);

// What the running instance does with a path it took: raises its main window for an empty
// path ("show yourself"), loads the preset otherwise. Nothing without a main window, or with
// one that has begun to close.
void ApplyHandoff(const wxString& path, const std::string& token, const RaiseWindow& raise);

// The running instance's end: refuses ("closing") once the main window has begun to close or
// is gone, refuses ("busy") while any modal dialog is open, native ones included, and
// otherwise takes the path and applies it once the loop is free.
class HandoffServer final : public wxEvtHandler {
public:
    ~HandoffServer() override;
    HandoffServer(const HandoffServer&) = delete;
    HandoffServer& operator=(const HandoffServer&) = delete;

    std::size_t OpenConnections() const;
    // Applies what was taken and not yet applied whenever `window` is asked to close, before
    // the window's own handler runs: a path answered "ok" is never lost to a close.
    void ApplyBeforeClosing(wxWindow& window);

private:
    friend std::unique_ptr<HandoffServer> OfferHandoffService(const wxString& servicePath, RaiseWindow raise);
    explicit HandoffServer(RaiseWindow raise);
    HandoffReply Answer(const std::string& utf8Path, const std::string& token);
    void ApplyTaken();

    struct Taken {
        wxString path;
        std::string token;
    };
    RaiseWindow raise;
    std::deque<Taken> taken;                    // answered "ok", not yet applied
    std::unique_ptr<ModalDialogWatch> dialogs;  // before the service, which asks it
    std::unique_ptr<HandoffService> service;
};

// "BRKMidiPedalCtrl-" and the login name: names both the lock and the socket.
wxString InstanceName();

// Where this user's instances meet: the private directory (the one the unit locks are in,
// whatever the environment), the single-instance lock's full path and the socket's.
struct HandoffEndpoint {
    wxString directory;
    wxString lockPath;
    wxString servicePath;
};

// None when no private directory can be trusted; `problem` then says why. The program then
// runs on its own, with neither the single-instance lock nor the service, and says so in
// its log; it connects to no unit either, as no unit's lock can be taken.
std::optional<HandoffEndpoint> FindHandoffEndpoint(wxString* problem = nullptr);

// The text of the single-instance lock: this process's id (for whoever looks; the kernel's
// lock is what counts).
std::string InstanceLockText();

// The path as the running instance must see it: a relative one is resolved against this
// process's working directory, not the other's. Empty stays empty ("show yourself").
wxString HandoffPath(const wxString& path);

// Hands `path`, and the activation token this start was given (if any), to the instance
// serving `servicePath`; when it does not take it, tells the user it may be busy, or that it
// is closing when it says so. A path no
// request can carry (longer than the handoff takes) is not sent: the user is told that
// instead. An instance of an earlier version, which drops a request with a token, is asked
// again without it. True when the running instance took the path.
bool HandOverToRunningInstance(const wxString& servicePath, const wxString& path,
                               const std::string& token = {});

// The message for a path too long to hand over.
wxString TooLongForHandoffText(const wxString& path);

// Offers the handoff service at `servicePath`; none when it cannot be created. Only the
// holder of the single-instance lock may call it: creating the service replaces whatever
// is at that path.
std::unique_ptr<HandoffServer> OfferHandoffService(const wxString& servicePath,
                                                   RaiseWindow raise = RaiseWithToolkit);

}  // namespace midi_pedal
