#pragma once
// File > Load Preset, Save Preset (a quick save to the preset the title names) and Save
// Preset As, and the buttons beside the sliders; every other way of loading a preset (the
// library, recent presets, the set list, the command line, a second start) goes through
// Load. For .mxs files and JSON presets alike.
//
// Its commands are routed by its own Binds on the frame, made here.

#include <functional>

#include <wx/string.h>

class wxCommandEvent;
class wxWindow;

namespace midi_pedal {

class EditState;
class PresetsAtHand;
class SensorPage;
class Settings;

class PresetCommands final {
public:
    // What a loaded preset brings, as any edit: the curve, the upload, "Make permanent".
    using ValuesEdited = std::function<void()>;

    // Routes Load, Save and Save As (menu items and buttons) through `frame`, the parent of
    // the file choosers.
    PresetCommands(wxWindow& frame, Settings& settings, EditState& edits, SensorPage& page,
                   PresetsAtHand& presetsAtHand, ValuesEdited valuesEdited);
    ~PresetCommands();
    PresetCommands(const PresetCommands&) = delete;
    PresetCommands& operator=(const PresetCommands&) = delete;

    // Loads and applies a preset file (.mxs, or JSON when named *.json) as one edit; reports
    // its own failures in the log. True when it was loaded.
    bool Load(const wxString& path);
    // Saves what the window shows to `path`; true when saved.
    bool SaveTo(const wxString& path);

private:
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);

    wxWindow& frame;
    Settings& settings;
    EditState& edits;
    SensorPage& page;
    PresetsAtHand& presetsAtHand;
    ValuesEdited valuesEdited;
};

}  // namespace midi_pedal
