// How commands, timers, sliders and lists reach the main window's handlers.
#include <wx/choice.h>
#include <wx/slider.h>

#include "ui/frame/ids.h"
#include "ui/frame/main_frame.h"

// The lists, the slider range and "Reset sensitivity" are routed by sensor 0's identifiers
// only; another sensor's controls (its identifiers SENSOR_ID_STRIDE further) need entries here.
static_assert(SENSOR_COUNT == 1, "route every sensor's controls in the event table before adding sensors");

// clang-format off
wxBEGIN_EVENT_TABLE(MidiMainFrame, wxFrame)
    EVT_MENU(wxID_EXIT, MidiMainFrame::OnMenuExit)
    EVT_MENU(wxID_UNDO, MidiMainFrame::OnUndo)
    EVT_MENU(wxID_REDO, MidiMainFrame::OnRedo)
    EVT_MENU(ID_REVERT_TO_STORED, MidiMainFrame::OnRevertToStored)
    EVT_UPDATE_UI(ID_REVERT_TO_STORED, MidiMainFrame::OnUpdateRevertToStored)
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
    EVT_MENU(ID_SHOW_VALUES, MidiMainFrame::OnToggleShowValues)
    EVT_UPDATE_UI(ID_SHOW_VALUES, MidiMainFrame::OnUpdateShowValues)
    EVT_BUTTON(ID_RESET_SENSITIVITY, MidiMainFrame::OnResetSensitivity)
    EVT_MENU(wxID_SAVE, MidiMainFrame::OnSavePreset)
    EVT_MENU(wxID_OPEN, MidiMainFrame::OnLoadPreset)
    EVT_MENU(wxID_SAVEAS, MidiMainFrame::OnSavePresetAs)
    EVT_MENU_RANGE(ID_FIRST_CURVE_SHAPE, ID_LAST_CURVE_SHAPE, MidiMainFrame::OnCurveShape)
    EVT_BUTTON(wxID_SAVE, MidiMainFrame::OnSavePreset)
    EVT_BUTTON(wxID_OPEN, MidiMainFrame::OnLoadPreset)
    EVT_TIMER(ID_TRACK_TIMER, MidiMainFrame::OnTrackTimer)
    EVT_COMMAND_RANGE(ID_FIRST_SLIDER, ID_LAST_SLIDER, wxEVT_SLIDER, MidiMainFrame::OnSliderChanged)
    wx__DECLARE_EVT2(wxEVT_SCROLL_THUMBRELEASE, ID_FIRST_SLIDER, ID_LAST_SLIDER,
                     wxScrollEventHandler(MidiMainFrame::OnSliderReleased))
    EVT_CHOICE(ID_MIDI_CC, MidiMainFrame::OnListSelected)
    EVT_UPDATE_UI(ID_MIDI_CC, MidiMainFrame::OnUpdateMidiCcList)
    EVT_CHOICE(ID_MIDI_MESSAGE, MidiMainFrame::OnListSelected)
    EVT_CHOICE(ID_MIDI_CHANNEL, MidiMainFrame::OnListSelected)
    EVT_CHOICE(ID_UNUSED_LIST, MidiMainFrame::OnListSelected)
    EVT_CHOICE(ID_JACK_POLARITY, MidiMainFrame::OnListSelected)
wxEND_EVENT_TABLE()
// clang-format on
