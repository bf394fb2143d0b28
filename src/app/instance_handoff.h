#pragma once
// Single-instance handoff: the server, client and connection between two starts.

#include <wx/ipc.h>

class MidiServer final : public wxServer {
public:
    ~MidiServer() override;
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;
};
