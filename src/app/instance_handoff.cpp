// The handoff between two starts of the program, and the start-up decision between them.
#include "app/instance_handoff.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "app/handoff_service.h"
#include "app/handoff_socket.h"
#include "app/midi_app.h"
#include "util/runtime_dir.h"
#include "ui/main_frame.h"
#include "ui/modal_dialog_watch.h"
#include "util/translation.h"

namespace {

constexpr const char* INSTANCE_NAME_FORMAT = "BRKMidiPedalCtrl-%s";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr const char* SOCKET_SUFFIX = ".socket";
// The running instance answers at once from its loop; this only bounds a hung one.
constexpr int REPLY_TIMEOUT_MS = 5000;

constexpr const char* BUSY_TEXT =
    N_("Sorry, the existing instance may be too busy to respond.\nPlease close any open dialogs and retry.");

}  // namespace

void RaiseWithToolkit(wxTopLevelWindow& window) { window.Raise(); }

void ApplyHandoff(const wxString& path, const RaiseWindow& raise)
{
    auto* frame = dynamic_cast<MidiMainFrame*>(wxTheApp->GetTopWindow());
    if (!frame)
        return;
    if (path.empty())
        raise(*frame);
    else
        frame->LoadPreset(path);
}

HandoffServer::HandoffServer(RaiseWindow raise)
    : raise(std::move(raise)), dialogs(std::make_unique<ModalDialogWatch>())
{
}

HandoffServer::~HandoffServer() = default;

std::size_t HandoffServer::OpenConnections() const { return service ? service->OpenConnections() : 0; }

HandoffReply HandoffServer::Answer(const std::string& utf8Path)
{
    // A preset loaded under an open dialog would change the window behind the user's back
    // (and upload it); refusing makes the second start tell the user to close it first.
    if (dialogs->AnyOpen())
        return HandoffReply::busy;
    // Applied after the reply has gone, from the loop, not from inside the socket's event.
    wxTheApp->CallAfter([path = wxString::FromUTF8(utf8Path), raise = raise] { ApplyHandoff(path, raise); });
    return HandoffReply::ok;
}

wxString InstanceName() { return wxString::Format(INSTANCE_NAME_FORMAT, wxGetUserId()); }

std::optional<HandoffEndpoint> FindHandoffEndpoint()
{
    const std::string socketName = (InstanceName() + SOCKET_SUFFIX).utf8_string();
    const std::optional<std::string> directory = PrivateHandoffDirectory(socketName);
    if (!directory)
        return std::nullopt;
    HandoffEndpoint endpoint;
    endpoint.directory = wxString::FromUTF8(*directory);
    endpoint.lockName = InstanceName() + LOCK_SUFFIX;
    endpoint.servicePath = endpoint.directory + "/" + wxString::FromUTF8(socketName);
    return endpoint;
}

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

void HandOverToRunningInstance(const wxString& servicePath, const wxString& path)
{
    // UTF-8 on the way, so that a path with any characters arrives intact whatever the locales.
    const std::optional<HandoffReply> reply =
        RequestHandoff(servicePath.utf8_string(), path.utf8_string(), REPLY_TIMEOUT_MS);
    if (reply != HandoffReply::ok)
        wxMessageBox(wxGetTranslation(BUSY_TEXT), BASE_TITLE, wxOK | wxICON_INFORMATION);
}

std::unique_ptr<HandoffServer> OfferHandoffService(const wxString& servicePath, RaiseWindow raise)
{
    std::unique_ptr<HandoffServer> server(new HandoffServer(std::move(raise)));
    HandoffServer* answering = server.get();
    server->service = ServeHandoffs(servicePath.utf8_string(),
                                    [answering](const std::string& path) { return answering->Answer(path); });
    if (!server->service) {
        wxLogDebug("Failed to create the handoff service.");
        return nullptr;
    }
    return server;
}

bool MidiApp::BecomeRunningInstance()
{
    handoffServer.reset();
    const std::optional<HandoffEndpoint> endpoint = FindHandoffEndpoint();
    if (!endpoint)
        return true;

    instanceChecker = std::make_unique<wxSingleInstanceChecker>();
    const bool checked = instanceChecker->Create(endpoint->lockName, endpoint->directory);
    if (instanceChecker->IsAnotherRunning()) {
        HandOverToRunningInstance(endpoint->servicePath, HandoffPath(commandLinePath));
        return false;
    }
    // Without the lock this process cannot know that the socket's path is free: creating
    // the service would take it over from an instance that may be running.
    if (!checked)
        return true;
    handoffServer = OfferHandoffService(endpoint->servicePath);
    // A lock with no socket behind it would turn every later start away as "busy".
    if (!handoffServer)
        instanceChecker.reset();
    return true;
}
