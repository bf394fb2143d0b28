// Handlers behind the window's own controls and menu items: edits schedule an upload.
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/translation.h>

#include "ui/frame_tables.h"
#include "ui/ids.h"
#include "ui/main_frame.h"
#include "ui/supervision_timing.h"

namespace {

// The label of the list with this identifier, naming its step in the edit history.
const char* ListLabel(int id)
{
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const int sensor0Id = id - SENSOR_ID_STRIDE * s;
        switch (sensor0Id) {
        case ID_MIDI_CHANNEL: return MIDI_CHANNEL_LABEL;
        case ID_MIDI_MESSAGE: return MIDI_MESSAGE_LABEL;
        case ID_MIDI_CC: return MIDI_CC_LABEL;
        case ID_JACK_POLARITY: return JACK_POLARITY_LABEL;
        default: break;
        }
    }
    return "";
}

}  // namespace

void MidiMainFrame::OnSliderChanged(wxCommandEvent& event)
{
    ShowSliderStatus(event.GetId());
    ValuesEdited();
    // A drag or a burst of keys on one slider is one step: the slider is the burst's key.
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const int k = event.GetId() - SensorControlId(ID_FIRST_SLIDER, s);
        if (k >= 0 && k < PARAMETER_COUNT) {
            RecordStep(wxGetTranslation(PARAMETER_LABELS[k]), event.GetId());
            return;
        }
    }
}

void MidiMainFrame::ValuesEdited()
{
    UpdateCurves();
    uploadTimer.StartOnce(UPLOAD_DELAY_MS);
    makePermanentButton->Enable();
    ownValues = true;

    // A title that names a preset gets one modification mark; the bare title never does.
    if (titleNamesPreset && !modified) {
        modified = true;
        SetTitle(presetTitle + MODIFIED_MARK);
    }
}

void MidiMainFrame::ShowBaseTitle()
{
    SetTitle(BASE_TITLE);
    titleNamesPreset = false;
    modified = false;
}

void MidiMainFrame::OnListSelected(wxCommandEvent& event)
{
    if (mainPanel->Validate() && mainPanel->TransferDataFromWindow()) {
        uploadTimer.StartOnce(UPLOAD_DELAY_MS);
        makePermanentButton->Enable();
        ownValues = true;
        RecordStep(wxGetTranslation(ListLabel(event.GetId())));
    } else {
        mainPanel->TransferDataToWindow();
    }
    RefreshControlHelp();  // the entry the list shows now, taken or put back
}

void MidiMainFrame::OnUpdateMidiCcList(wxUpdateUIEvent& event)
{
    if (event.GetId() == ID_MIDI_CC)
        event.Enable(sensors[0].active && sensors[0].midiMessage == 0);
}

void MidiMainFrame::OnResetSensitivity(wxCommandEvent& event)
{
    const int sensor = (event.GetId() - ID_RESET_SENSITIVITY) / SENSOR_ID_STRIDE;
    if (sensor < 0 || sensor >= SENSOR_COUNT)
        return;
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        sliders[sensor][k]->SetValue(DEFAULT_SENSITIVITY[k]);
    ValuesEdited();
    RecordStep(wxGetTranslation(RESET_SENSITIVITY_STEP));
}

void MidiMainFrame::OnMenuExit(wxCommandEvent&) { Close(true); }

void MidiMainFrame::OnToggleAlwaysOnTop(wxCommandEvent&)
{
    const long style = GetWindowStyleFlag();
    alwaysOnTop = !alwaysOnTop;
    SetWindowStyleFlag(alwaysOnTop ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
}

void MidiMainFrame::OnUpdateAlwaysOnTop(wxUpdateUIEvent& event) { event.Check(alwaysOnTop); }

void MidiMainFrame::OnAbout(wxCommandEvent&)
{
    const wxString version = wxString::Format(wxGetTranslation(PRODUCT_VERSION_FORMAT), PRODUCT_NAME, PRODUCT_VERSION);
    const wxString copyright = wxString::Format(wxGetTranslation(COPYRIGHT_FORMAT), COPYRIGHT_YEAR, COPYRIGHT_HOLDER);
    // TRANSLATORS: the About box's title, with the program's name.
    wxMessageDialog about(this, version + "\n" + copyright, wxString::Format(_("About %s"), BASE_TITLE),
                          wxOK | wxICON_INFORMATION);
    about.ShowModal();
}
