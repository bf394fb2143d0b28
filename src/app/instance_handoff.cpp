#include "app/instance_handoff.h"

#include "app/midi_app.h"

MidiServer::~MidiServer() = default;

wxConnectionBase* MidiServer::OnAcceptConnection(const wxString&) { return nullptr; }

bool MidiApp::BecomeRunningInstance() { return true; }
