#pragma once
// File > Presets: the presets of the user's presets folder (core/presets/preset_library.h), listed
// afresh whenever the File menu opens, each loaded with a click; Ctrl+1..9 load the first
// nine as the folder holds them at the key press.

#include <cstddef>
#include <functional>

#include <wx/string.h>

class wxCommandEvent;
class wxFrame;
class wxKeyEvent;
class wxMenu;
class wxMenuEvent;

namespace midi_pedal {

// Ctrl with the digits 1..9 loads the library's first nine presets.
constexpr int LIBRARY_KEY_COUNT = 9;

class PresetLibraryMenu final {
public:
    using LoadPreset = std::function<bool(const wxString& path)>;

    // Appends the submenu to `fileMenu` and routes its commands through `frame`.
    PresetLibraryMenu(wxFrame& frame, wxMenu* fileMenu, LoadPreset load);
    ~PresetLibraryMenu();
    PresetLibraryMenu(const PresetLibraryMenu&) = delete;
    PresetLibraryMenu& operator=(const PresetLibraryMenu&) = delete;

    // Lists the presets folder into the submenu.
    void Rebuild();
    wxMenu* Menu() const { return menu; }
    // Ctrl+1..9 load a preset; true when the key was taken.
    bool TakeKey(const wxKeyEvent& event);

private:
    void OnMenuOpen(wxMenuEvent& event);
    void OnPreset(wxCommandEvent& event);
    bool LoadPresetAt(std::size_t index);

    wxFrame& frame;
    wxMenu* fileMenu;
    wxMenu* menu;  // owned by the menu bar
    LoadPreset load;
};

}  // namespace midi_pedal
