// The handoff between two starts of the program, and the start-up decision between them.
#include "app/instance_handoff.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "app/midi_app.h"
#include "app/runtime_dir.h"
#include "ui/main_frame.h"

namespace {

constexpr const char* INSTANCE_NAME_FORMAT = "BRKMidiPedalCtrl-%s";
constexpr const char* HANDOFF_TOPIC = "BRKMidiPedalCtrl";
constexpr const char* HANDOFF_TOPIC_LOWER = "brkmidipedalctrl";
// Ignored by the Unix-domain transport; names the local machine for the others.
constexpr const char* HANDOFF_HOST = "localhost";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr const char* SOCKET_SUFFIX = ".socket";

constexpr const char* BUSY_TEXT =
    "Sorry, the existing instance may be too busy too respond.\nPlease close any open dialogs and retry.";

bool IsModalDialogOpen()
{
    // dynamic_cast, not wxDynamicCast: the toolkit's macro downcasts before it checks the
    // type, which is undefined behaviour for every window that is not a dialog.
    for (wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (dialog && dialog->IsModal())
            return true;
    }
    return false;
}

// The formats the toolkit's text helper decodes without complaint: anything else (from a
// peer that is not this program) would raise a toolkit assertion instead of a path.
bool IsReadableText(wxIPCFormat format, size_t size)
{
    switch (format) {
    case wxIPC_TEXT:
    case wxIPC_UTF8TEXT:
        return true;
    case wxIPC_UNICODETEXT:
        return size % sizeof(wchar_t) == 0;
    default:
        return false;
    }
}

}  // namespace

wxIMPLEMENT_CLASS(MidiServer, wxServer);
wxIMPLEMENT_CLASS(MidiClient, wxClient);
wxIMPLEMENT_CLASS(MidiConnection, wxConnection);

MidiServer::MidiServer() = default;

MidiServer::~MidiServer() = default;

wxConnectionBase* MidiServer::OnAcceptConnection(const wxString& topic)
{
    if (topic.Lower() != HANDOFF_TOPIC_LOWER)
        return nullptr;
    // A preset loaded under an open dialog would change the window behind the user's back;
    // refusing makes the second start tell the user to close the dialog first.
    if (IsModalDialogOpen())
        return nullptr;
    return new MidiConnection;
}

MidiClient::MidiClient() = default;

MidiClient::~MidiClient() = default;

wxConnectionBase* MidiClient::OnMakeConnection() { return new MidiConnection; }

MidiConnection::MidiConnection() = default;

MidiConnection::~MidiConnection() = default;

bool MidiConnection::OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format)
{
    if (!IsReadableText(format, size))
        return false;
    auto* frame = dynamic_cast<MidiMainFrame*>(wxTheApp->GetTopWindow());
    const wxString path = GetTextFromData(data, size, format);
    if (!frame)
        return true;
    if (path.empty())
        frame->Raise();
    else
        frame->LoadPreset(path);
    return true;
}

wxString InstanceName() { return wxString::Format(INSTANCE_NAME_FORMAT, wxGetUserId()); }

std::optional<HandoffEndpoint> FindHandoffEndpoint()
{
    const std::optional<std::string> directory = PrivateRuntimeDirectory();
    if (!directory)
        return std::nullopt;
    HandoffEndpoint endpoint;
    endpoint.directory = wxString::FromUTF8(*directory);
    endpoint.lockName = InstanceName() + LOCK_SUFFIX;
    // Always an absolute path, so never mistaken for the name of a network service.
    endpoint.servicePath = endpoint.directory + "/" + InstanceName() + SOCKET_SUFFIX;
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
    MidiClient client;
    std::unique_ptr<wxConnectionBase> connection(
        FitsSocketAddress(servicePath.utf8_string()) ? client.MakeConnection(HANDOFF_HOST, servicePath, HANDOFF_TOPIC)
                                                     : nullptr);
    if (!connection) {
        wxMessageBox(BUSY_TEXT, BASE_TITLE, wxOK | wxICON_INFORMATION);
        return;
    }
    // UTF-8 text, so that a path with any characters arrives intact whatever the locales.
    connection->Execute(path);
    connection->Disconnect();
}

std::unique_ptr<MidiServer> OfferHandoffService(const wxString& servicePath)
{
    auto server = std::make_unique<MidiServer>();
    // Too long a path would not fail in the toolkit but bind a nameless socket.
    if (!FitsSocketAddress(servicePath.utf8_string()) || !server->Create(servicePath)) {
        wxLogDebug("Failed to create an IPC service.");
        return nullptr;
    }
    return server;
}

bool MidiApp::BecomeRunningInstance()
{
    ipcServer.reset();
    const std::optional<HandoffEndpoint> endpoint = FindHandoffEndpoint();
    if (!endpoint)
        return true;

    instanceChecker = std::make_unique<wxSingleInstanceChecker>();
    const bool checked = instanceChecker->Create(endpoint->lockName, endpoint->directory);
    if (instanceChecker->IsAnotherRunning()) {
        // Connection failures are answered by the busy message, not by log lines.
        wxLogNull quiet;
        HandOverToRunningInstance(endpoint->servicePath, HandoffPath(commandLinePath));
        return false;
    }
    // Without the lock this process cannot know that the service's path is free: creating
    // the service would take it over from an instance that may be running.
    if (!checked)
        return true;
    ipcServer = OfferHandoffService(endpoint->servicePath);
    return true;
}
