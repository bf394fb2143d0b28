// The handoff between two starts of the program, and the start-up decision between them.
#include "app/instance_handoff.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <unistd.h>

#include "core/handoff/activation_token.h"
#include "app/handoff_service.h"
#include "core/handoff/handoff_socket.h"
#include "app/midi_app.h"
#include "core/util/runtime_dir.h"
#include "ui/frame/main_frame.h"
#include "ui/dialogs/modal_dialog_watch.h"
#include "ui/gtk/gtk_platform.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

constexpr const char* INSTANCE_NAME_FORMAT = "BRKMidiPedalCtrl-%s";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr const char* SOCKET_SUFFIX = ".socket";
// The running instance answers at once from its loop; this only bounds a hung one.
constexpr int REPLY_TIMEOUT_MS = 5000;

constexpr const char* BUSY_TEXT =
    N_("Sorry, the existing instance may be too busy to respond.\nPlease close any open dialogs and retry.");
// TRANSLATORS: a second start's answer when the window already running is closing (it may
// still be sending the last change to the unit).
constexpr const char* CLOSING_TEXT =
    N_("The window already running is closing and takes nothing more.\nPlease start the program again once it "
       "has closed.");

}  // namespace

void RaiseWithToolkit(wxTopLevelWindow& window, const std::string& token)
{
    if (!token.empty())
        UseActivationToken(window, token);
    window.Raise();
}

namespace {

MidiMainFrame* RunningWindow() { return dynamic_cast<MidiMainFrame*>(wxTheApp->GetTopWindow()); }

}  // namespace

void ApplyHandoff(const wxString& path, const std::string& token, const RaiseWindow& raise)
{
    // The server answers "closing" from the moment the window begins to close, and what it
    // took before has been applied by then: nothing taken can arrive here and be lost.
    MidiMainFrame* frame = RunningWindow();
    if (!frame || frame->Closing())
        return;
    if (path.empty())
        raise(*frame, token);
    else
        frame->LoadPreset(path);
}

HandoffServer::HandoffServer(RaiseWindow raise)
    : raise(std::move(raise)), dialogs(std::make_unique<ModalDialogWatch>())
{
}

HandoffServer::~HandoffServer() = default;

std::size_t HandoffServer::OpenConnections() const { return service ? service->OpenConnections() : 0; }

HandoffReply HandoffServer::Answer(const std::string& utf8Path, const std::string& token)
{
    // A closing window would take the path and never show it (nor send it to the unit): the
    // second start says so instead of reporting success.
    const MidiMainFrame* frame = RunningWindow();
    if (!frame || frame->Closing())
        return HandoffReply::closing;
    // A preset loaded under an open dialog would change the window behind the user's back
    // (and upload it); refusing makes the second start tell the user to close it first.
    if (dialogs->AnyOpen())
        return HandoffReply::busy;
    // Applied after the reply has gone, from the loop, not from inside the socket's event.
    taken.push_back(Taken{wxString::FromUTF8(utf8Path), token});
    CallAfter(&HandoffServer::ApplyTaken);
    return HandoffReply::ok;
}

void HandoffServer::ApplyTaken()
{
    while (!taken.empty()) {
        const Taken next = taken.front();
        taken.pop_front();
        ApplyHandoff(next.path, next.token, raise);
    }
}

void HandoffServer::ApplyBeforeClosing(wxWindow& window)
{
    // Bound handlers run before the window's own: what was taken is in the window before its
    // close begins (the last upload then carries it), whichever event the loop ran first.
    window.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        ApplyTaken();
        event.Skip();
    });
}

wxString InstanceName() { return wxString::Format(INSTANCE_NAME_FORMAT, wxGetUserId()); }

std::optional<HandoffEndpoint> FindHandoffEndpoint(wxString* problem)
{
    const LockDirectory place = UserLockDirectory();
    if (!place.directory) {
        if (problem)
            *problem = wxString::FromUTF8(place.problem);
        return std::nullopt;
    }
    HandoffEndpoint endpoint;
    endpoint.directory = wxString::FromUTF8(*place.directory);
    endpoint.lockPath = endpoint.directory + "/" + InstanceName() + LOCK_SUFFIX;
    endpoint.servicePath = endpoint.directory + "/" + InstanceName() + SOCKET_SUFFIX;
    return endpoint;
}

std::string InstanceLockText() { return std::to_string(static_cast<long>(getpid())) + "\n"; }

wxString HandoffPath(const wxString& path)
{
    if (path.empty() || wxFileName(path).IsAbsolute())
        return path;
    const wxString cwd = wxGetCwd();
    if (cwd.empty())
        return path;
    // Joined, not normalised: "a/../b" must mean what it means to the file system.
    return cwd.EndsWith("/") ? cwd + path : cwd + "/" + path;
}

wxString TooLongForHandoffText(const wxString& path)
{
    // TRANSLATORS: a preset's file name, its path's length in bytes and the most the handoff takes.
    return wxString::Format(_("The path of %s is too long to hand over to the window already running (%zu bytes; "
                              "at most %zu)."),
                            wxFileName(path).GetFullName(), path.utf8_string().size(), HANDOFF_MAX_PATH_BYTES);
}

bool HandOverToRunningInstance(const wxString& servicePath, const wxString& path, const std::string& token)
{
    // UTF-8 on the way, so that a path with any characters arrives intact whatever the locales.
    const std::string utf8Path = path.utf8_string();
    if (utf8Path.size() > HANDOFF_MAX_PATH_BYTES) {
        // Not "busy": retrying would not help.
        wxMessageBox(TooLongForHandoffText(path), BASE_TITLE, wxOK | wxICON_ERROR);
        return false;
    }
    std::optional<HandoffReply> reply = RequestHandoff(servicePath.utf8_string(), utf8Path, REPLY_TIMEOUT_MS, token);
    if (!reply && !token.empty())
        reply = RequestHandoff(servicePath.utf8_string(), utf8Path, REPLY_TIMEOUT_MS);
    if (reply == HandoffReply::ok)
        return true;
    if (reply == HandoffReply::closing) {
        // Not "busy": retrying at once would meet the same closing window.
        wxMessageBox(wxGetTranslation(CLOSING_TEXT), BASE_TITLE, wxOK | wxICON_INFORMATION);
        return false;
    }
    wxMessageBox(wxGetTranslation(BUSY_TEXT), BASE_TITLE, wxOK | wxICON_INFORMATION);
    return false;
}

std::unique_ptr<HandoffServer> OfferHandoffService(const wxString& servicePath, RaiseWindow raise)
{
    std::unique_ptr<HandoffServer> server(new HandoffServer(std::move(raise)));
    HandoffServer* answering = server.get();
    server->service = ServeHandoffs(servicePath.utf8_string(),
                                    [answering](const std::string& path, const std::string& token) {
                                        return answering->Answer(path, token);
                                    });
    if (!server->service) {
        wxLogDebug("Failed to create the handoff service.");
        return nullptr;
    }
    return server;
}

bool MidiApp::BecomeRunningInstance()
{
    handoffServer.reset();
    instanceLock.Release();
    wxString problem;
    const std::optional<HandoffEndpoint> endpoint = FindHandoffEndpoint(&problem);
    if (!endpoint) {
        // TRANSLATORS: why (a folder's path that belongs to another user, for one).
        startupNotices.push_back(wxString::Format(_("Running without the single-instance lock: %s"), problem));
        return true;
    }

    switch (instanceLock.TryTake(endpoint->lockPath.utf8_string(), InstanceLockText())) {
    case LockFile::Outcome::HeldByOther:
        // A file name the toolkit could not convert cannot be handed over either: this start
        // is the only one that can say so.
        if (!startupNotices.empty()) {
            wxMessageBox(startupNotices.front(), BASE_TITLE, wxOK | wxICON_ERROR);
            return false;
        }
        EndStartWith(HandOverToRunningInstance(endpoint->servicePath, HandoffPath(commandLinePath),
                                               StartupActivationToken())
                         ? EXIT_SUCCESS
                         : EXIT_FAILURE);
        return false;
    case LockFile::Outcome::Failed:
        // Without the lock this process cannot know that the socket's path is free: creating
        // the service would take it over from an instance that may be running.
        startupNotices.push_back(wxString::Format(_("Running without the single-instance lock: %s"),
                                                  wxString::FromUTF8(instanceLock.Failure())));
        return true;
    case LockFile::Outcome::Taken:
        break;
    }
    handoffServer = OfferHandoffService(endpoint->servicePath);
    // A lock with no socket behind it would turn every later start away as "busy".
    if (!handoffServer)
        instanceLock.Release();
    return true;
}

}  // namespace midi_pedal
