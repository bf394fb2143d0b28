// How the main window's own commands reach its handlers.
#include <wx/menu.h>

#include "ui/frame/ids.h"
#include "ui/frame/main_frame.h"

// The frame's own commands. Every part routes its own by Binds on the frame when it is made
// (EditingCommands, CurveView, PresetCommands, PresetsAtHand, SensorPage on its pages): the
// handler and its routing stay together, and a part's commands go with it. Binds are tried
// before this table; no identifier is routed both ways.

namespace midi_pedal {

// clang-format off
wxBEGIN_EVENT_TABLE(MidiMainFrame, wxFrame)
    EVT_MENU(wxID_EXIT, MidiMainFrame::OnMenuExit)
    EVT_MENU(ID_ALWAYS_ON_TOP, MidiMainFrame::OnToggleAlwaysOnTop)
    EVT_UPDATE_UI(ID_ALWAYS_ON_TOP, MidiMainFrame::OnUpdateAlwaysOnTop)
    EVT_MENU(wxID_ABOUT, MidiMainFrame::OnAbout)
    EVT_BUTTON(ID_MAKE_PERMANENT, MidiMainFrame::OnMakePermanent)
    EVT_MENU(ID_MENU_MAKE_PERMANENT, MidiMainFrame::OnMakePermanent)
    EVT_UPDATE_UI(ID_MENU_MAKE_PERMANENT, MidiMainFrame::OnUpdateMenuMakePermanent)
    EVT_MENU(ID_CHOOSE_UNIT, MidiMainFrame::OnChooseUnit)
    EVT_MENU(ID_RELEASE_UNIT, MidiMainFrame::OnReleaseUnit)
    EVT_UPDATE_UI(ID_RELEASE_UNIT, MidiMainFrame::OnUpdateReleaseUnit)
    EVT_MENU(ID_CALIBRATE, MidiMainFrame::OnCalibrate)
    EVT_MENU(ID_UNIT_INFORMATION, MidiMainFrame::OnUnitInformation)
    EVT_CLOSE(MidiMainFrame::OnCloseWindow)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace midi_pedal
