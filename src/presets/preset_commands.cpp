// Save Preset, Load Preset and LoadPreset of the main window.
#include <cstdlib>
#include <memory>

#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/wfstream.h>

#include "presets/preset_format.h"
#include "presets/preset_key.h"
#include "presets/xtea_streams.h"
#include "ui/main_frame.h"

namespace {

constexpr char LAST_PRESET_KEY[] = "LastPreset";
constexpr char PRESET_EXTENSION[] = "mxs";
constexpr char PRESET_WILDCARD[] = "Brannick Pedal Controller Presets (*.mxs)|*.mxs";

// The file's plaintext, deciphered; as much as any decoder reads, or less if the file is shorter.
std::vector<uint8_t> ReadPlaintext(const wxString& path)
{
    std::vector<uint8_t> plaintext;
    wxFileInputStream file(path);
    if (!file.IsOk())
        return plaintext;
    XteaInputStream cipher(file, presetKey.data(), presetInitVector.data());
    plaintext.resize(PRESET_MAX_SIZE);
    std::size_t filled = 0;
    while (filled < plaintext.size()) {
        cipher.Read(plaintext.data() + filled, plaintext.size() - filled);
        if (cipher.LastRead() == 0)
            break;
        filled += cipher.LastRead();
    }
    plaintext.resize(filled);
    return plaintext;
}

// A name typed without an extension gets the preset extension. The dialog only asked
// about overwriting the name as typed, so ask again when the completed name exists.
bool CompleteSavePath(wxString& path)
{
    wxFileName name(path);
    if (name.HasExt())
        return true;
    name.SetExt(PRESET_EXTENSION);
    path = name.GetFullPath();
    if (!name.FileExists())
        return true;
    return wxMessageBox("The file " + name.GetFullName() + " already exists.\nDo you want to replace it?",
                       "Save presets", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

}  // namespace

void MidiMainFrame::OnSavePreset(wxCommandEvent&)
{
    const wxString last = config.Read(LAST_PRESET_KEY, wxString());
    wxString path = wxFileSelector("Save presets", wxEmptyString, last, PRESET_EXTENSION, PRESET_WILDCARD,
                                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty() || !CompleteSavePath(path))
        return;
    SavePresetTo(path);
}

bool MidiMainFrame::SavePresetTo(const wxString& path)
{
    PresetRecords records{};
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        records[s] = RecordFromSettings(sensors[s]);
        // The sliders are the source of the parameters.
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            records[s].parameters[k] = sliders[s][k]->GetValue();
    }
    PresetRandomWords prefix{};
    for (uint32_t& word : prefix)
        word = static_cast<uint32_t>(std::rand());
    const std::vector<uint8_t> plaintext = EncodePreset(records, prefix);

    // Written to a temporary file beside the target, which replaces the target only when
    // everything (the cipher's final partial block included) reached the disk: a failed save
    // leaves the previous preset as it was. The stream classes' own error messages are
    // silenced so the user sees the one line below.
    bool saved = false;
    {
        wxLogNull quiet;
        wxTempFileOutputStream file(path);
        if (file.IsOk()) {
            {
                XteaOutputStream cipher(file, presetKey.data(), presetInitVector.data());
                cipher.Write(plaintext.data(), plaintext.size());
            }
            saved = file.GetLastError() == wxSTREAM_NO_ERROR && file.Commit();
        }
        if (!saved)
            file.Discard();
    }
    if (!saved) {
        wxLogMessage("Failed to save preset");
        return false;
    }
    config.Write(LAST_PRESET_KEY, wxFileName(path).GetFullName());
    config.Flush();
    wxLogMessage("%s", "Preset " + wxFileName(path).GetName() + " saved");
    ShowPresetName(path);
    return true;
}

void MidiMainFrame::OnLoadPreset(wxCommandEvent&)
{
    const wxString last = config.Read(LAST_PRESET_KEY, wxString());
    const wxString path = wxFileSelector("Load presets", wxEmptyString, last, PRESET_EXTENSION, PRESET_WILDCARD,
                                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        LoadPreset(path);
}

void MidiMainFrame::LoadPreset(const wxString& path)
{
    const std::vector<uint8_t> plaintext = ReadPlaintext(path);
    const DecodedPreset preset = DecodePreset(plaintext.data(), plaintext.size());
    if (preset.status == PresetStatus::newerVersion) {
        wxLogMessage("Unable to load preset file: it was saved by a newer version");
        return;
    }
    if (preset.status != PresetStatus::ok) {
        wxLogMessage("Error: corrupt or invalid preset file");
        return;
    }

    for (int s = 0; s < SENSOR_COUNT; ++s) {
        ApplyRecordToSettings(preset.records[s], sensors[s]);
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            sliders[s][k]->SetValue(sensors[s].parameters[k]);
    }
    mainPanel->TransferDataToWindow();

    Freeze();
    wxCommandEvent none;
    OnSliderChanged(none);
    ownValues = true;
    config.Write(LAST_PRESET_KEY, wxFileName(path).GetFullName());
    config.Flush();
    wxLogMessage("%s", "Preset " + wxFileName(path).GetName() + " loaded");
    ShowPresetName(path);
    Thaw();
}

void MidiMainFrame::ShowPresetName(const wxString& path)
{
    // Replaces any modification mark.
    SetTitle(wxString(BASE_TITLE) + " - " + wxFileName(path).GetName());
    titleNamesPreset = true;
    modified = false;
}
