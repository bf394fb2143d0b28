// Save Preset (a quick save to the preset the title names), Save Preset As and Load Preset,
// for .mxs files and JSON presets alike.
#include "ui/presets/preset_commands.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/window.h>
#include <wx/utils.h>

#include "core/presets/atomic_file.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_file.h"
#include "core/presets/preset_folder.h"
#include "core/presets/preset_format.h"
#include "core/presets/preset_json.h"
#include "core/presets/preset_library.h"
#include "ui/presets/file_chooser.h"
#include "ui/frame/frame_tables.h"
#include "ui/editing/edit_state.h"
#include "ui/presets/presets_at_hand.h"
#include "ui/sensor_page/sensor_page.h"
#include "ui/settings/settings.h"
#include "ui/unit/unit_log_lines.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

constexpr char PRESET_EXTENSION[] = "mxs";
// TRANSLATORS: the file chooser's file type; the name is the product's and stays as it is.
constexpr const char* PRESET_FILE_TYPE = N_("Brannick Pedal Controller Presets (*.mxs)");
constexpr char PRESET_PATTERN[] = "*.mxs";

wxString PresetWildcard() { return wxGetTranslation(PRESET_FILE_TYPE) + "|" + PRESET_PATTERN; }

wxString SystemErrorText(int errorCode) { return wxString::FromUTF8(std::strerror(errorCode)); }

// Why a preset file was not read, for the line before the corrupt-file message; empty when
// it was read (its contents are then judged by the decoder).
wxString ReadFailureReason(const wxString& path, const PresetFileBytes& file)
{
    switch (file.status) {
    case PresetReadStatus::ok:
        return wxString();
    case PresetReadStatus::notRegular:
        return wxString::Format(_("%s is not a regular file"), path);
    case PresetReadStatus::tooLarge:
        return wxString::Format(_("%s is larger than %zu KiB"), path, PRESET_FILE_LIMIT / 1024);
    case PresetReadStatus::openFailed:
    case PresetReadStatus::readFailed:
        break;
    }
    return path + ": " + SystemErrorText(file.errorCode);
}

// Why a save failed, for the line after "Failed to save preset".
wxString SaveFailureReason(const wxString& path, const FileSaveResult& result)
{
    if (result.status == FileSaveStatus::readOnly)
        return wxString::Format(_("%s is read-only"), wxFileName(path).GetFullName());
    if (result.status == FileSaveStatus::notRegular)
        return wxString::Format(_("%s is not a regular file"), path);
    return SystemErrorText(result.errorCode);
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
    return wxMessageBox(wxString::Format(_("The file %s already exists.\nDo you want to replace it?"),
                                         name.GetFullName()),
                        _("Save presets"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

// The folder a file chooser opens in: the last preset's, and before there is one (or when
// it is gone) the user's presets folder, made for a save; never the working directory,
// which a start from a terminal would offer otherwise. The home folder when neither exists.
wxString ChooserFolder(const wxString& lastFolder, bool forSave)
{
    if (!lastFolder.empty() && wxFileName::DirExists(lastFolder))
        return lastFolder;
    const std::string presets = UserPresetFolder();
    std::string reason;
    if (!presets.empty() && (forSave ? EnsureFolder(presets, reason) : wxFileName::DirExists(wxString::FromUTF8(presets))))
        return wxString::FromUTF8(presets);
    return wxGetHomeDir();
}

// The file's bytes for the records: JSON text when the name ends in ".json", otherwise the
// enciphered .mxs form. Throws std::invalid_argument when a field cannot be written as JSON.
std::vector<uint8_t> PresetFileContents(const wxString& path, const PresetRecords& records)
{
    if (IsJsonPresetName(path.utf8_string())) {
        const std::string text = PresetToJson(records);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    PresetRandomWords prefix{};
    for (uint32_t& word : prefix)
        word = static_cast<uint32_t>(std::rand());
    return EncipherPreset(EncodePreset(records, prefix));
}

}  // namespace

PresetCommands::PresetCommands(wxWindow& frame, Settings& settings, EditState& edits, SensorPage& page,
                               PresetsAtHand& presetsAtHand, ValuesEdited valuesEdited)
    : frame(frame), settings(settings), edits(edits), page(page), presetsAtHand(presetsAtHand),
      valuesEdited(std::move(valuesEdited))
{
    // The menu items and the buttons beside the sliders.
    frame.Bind(wxEVT_MENU, &PresetCommands::OnSave, this, wxID_SAVE);
    frame.Bind(wxEVT_BUTTON, &PresetCommands::OnSave, this, wxID_SAVE);
    frame.Bind(wxEVT_MENU, &PresetCommands::OnLoad, this, wxID_OPEN);
    frame.Bind(wxEVT_BUTTON, &PresetCommands::OnLoad, this, wxID_OPEN);
    frame.Bind(wxEVT_MENU, &PresetCommands::OnSaveAs, this, wxID_SAVEAS);
}

PresetCommands::~PresetCommands()
{
    frame.Unbind(wxEVT_MENU, &PresetCommands::OnSave, this, wxID_SAVE);
    frame.Unbind(wxEVT_BUTTON, &PresetCommands::OnSave, this, wxID_SAVE);
    frame.Unbind(wxEVT_MENU, &PresetCommands::OnLoad, this, wxID_OPEN);
    frame.Unbind(wxEVT_BUTTON, &PresetCommands::OnLoad, this, wxID_OPEN);
    frame.Unbind(wxEVT_MENU, &PresetCommands::OnSaveAs, this, wxID_SAVEAS);
}

void PresetCommands::OnSave(wxCommandEvent& event)
{
    // The preset the title names is saved again without a question, as editors save.
    const wxString named = presetsAtHand.NamedPreset();
    if (!named.empty()) {
        SaveTo(named);
        return;
    }
    OnSaveAs(event);
}

void PresetCommands::OnSaveAs(wxCommandEvent&)
{
    const wxString last = settings.LastPreset();
    const wxString folder = ChooserFolder(settings.LastPresetFolder(), true);
    wxString path = ChooseFile(&frame, _("Save presets"), folder, last, PRESET_EXTENSION, PresetWildcard(),
                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty() || !CompleteSavePath(path))
        return;
    SaveTo(path);
}

bool PresetCommands::SaveTo(const wxString& path)
{
    PresetRecords records{};
    const auto positions = page.SliderPositions();
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        records[s] = RecordFromSettings(edits.Values()[s]);
        // The sliders are the source of the parameters.
        records[s].parameters = positions[s].values;
    }
    std::vector<uint8_t> contents;
    try {
        contents = PresetFileContents(path, records);
    } catch (const std::invalid_argument& problem) {
        wxLogMessage("%s", _("Failed to save preset"));
        wxLogMessage("%s", wxString::FromUTF8(problem.what()));
        return false;
    }

    // The whole file replaces the previous one in one step or not at all.
    const FileSaveResult result = SaveFileContents(path.utf8_string(), contents);
    if (result.status != FileSaveStatus::saved) {
        wxLogMessage("%s", _("Failed to save preset"));
        wxLogMessage("%s", SaveFailureReason(path, result));
        return false;
    }
    settings.RememberPreset(path);
    wxLogMessage(_("Preset %s saved"), wxFileName(path).GetName());
    edits.ShowPresetName(path);
    presetsAtHand.PresetNamed(path);
    return true;
}

void PresetCommands::OnLoad(wxCommandEvent&)
{
    const wxString last = settings.LastPreset();
    const wxString folder = ChooserFolder(settings.LastPresetFolder(), false);
    const wxString path = ChooseFile(&frame, _("Load presets"), folder, last, PRESET_EXTENSION, PresetWildcard(),
                                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        Load(path);
}

bool PresetCommands::Load(const wxString& path)
{
    const PresetFileBytes file = ReadPresetFileBytes(path.utf8_string());
    const wxString reason = ReadFailureReason(path, file);
    if (!reason.empty()) {
        wxLogMessage("%s", reason);
        wxLogMessage("%s", _("Error: corrupt or invalid preset file"));
        return false;
    }
    DecodedPreset preset;
    if (IsJsonPresetName(path.utf8_string())) {
        const JsonPresetResult json = PresetFromJson(std::string(file.bytes.begin(), file.bytes.end()));
        preset.status = json.status;
        preset.records = json.records;
        // What is wrong, before the line every refused file gets ("midiChannel: 17 is outside 1..16").
        if (json.status == PresetStatus::corrupt && !json.problem.empty())
            wxLogMessage("%s", path + ": " + wxString::FromUTF8(json.problem));
    } else {
        preset = DecodePresetFile(file.bytes.data(), file.bytes.size());
    }
    if (preset.status == PresetStatus::newerVersion) {
        wxLogMessage("%s", _("Unable to load preset file: it was saved by a newer version"));
        return false;
    }
    if (preset.status != PresetStatus::ok) {
        wxLogMessage("%s", _("Error: corrupt or invalid preset file"));
        return false;
    }

    edits.TakeRecords(preset.records);
    // What the file holds, before the sliders take the parameters within their range.
    const SensorArray fileValues = edits.Values();
    page.ShowValues();

    frame.Freeze();
    valuesEdited();
    edits.RecordStep(wxString::Format(wxGetTranslation(LOAD_PRESET_STEP), wxFileName(path).GetName()));
    settings.RememberPreset(path);
    const wxString name = wxFileName(path).GetName();
    wxLogMessage(_("Preset %s loaded"), name);
    // Values no control offers are not taken in silence: each is said with what the unit
    // gets instead, the window's clamped slider or the MIDI field's bytes on the wire.
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        if (!fileValues[s].active)
            continue;
        for (const FieldOutOfRange& field : FieldsOutOfRange(fileValues[s], edits.Values()[s])) {
            const wxString holds = OutOfRangeText({field});
            if (field.parameter)
                // TRANSLATORS: a preset's name, what it holds and the slider's value the unit gets:
                // "Preset Live holds Bending 999, outside 0..254; shown and sent as 254".
                wxLogMessage(_("Preset %s holds %s; shown and sent as %lld"), name, holds, field.sent);
            else
                // TRANSLATORS: a preset's name, what it holds and what the unit gets for it:
                // "Preset Live holds MIDI Channel 300, outside 1..16; sent as 44".
                wxLogMessage(_("Preset %s holds %s; sent as %lld"), name, holds, field.sent);
        }
    }
    edits.ShowPresetName(path, fileValues);
    presetsAtHand.PresetNamed(path);
    frame.Thaw();
    return true;
}

}  // namespace midi_pedal
