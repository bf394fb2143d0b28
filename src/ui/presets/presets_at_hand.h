#pragma once
// Presets at hand in the File menu, after Save Preset: Save Preset As, the library of the
// presets folder (ui/presets/preset_library_menu.*), the recent presets (ui/presets/recent_presets.*) and the
// set list (ui/presets/set_list_commands.*). Every preset is loaded through the window's own Load
// Preset path, which it is given; it keeps which preset the title names, for the quick save.

#include <functional>
#include <memory>

#include <wx/string.h>

class wxFrame;
class wxKeyEvent;
class wxMenu;

namespace midi_pedal {

class PresetLibraryMenu;
class RecentPresets;
class SetListCommands;
class Settings;

class PresetsAtHand final {
public:
    // Loads a preset file as Load Preset does; true when it was loaded.
    using LoadPreset = std::function<bool(const wxString& path)>;
    // Whether the title names the preset last loaded or saved (no read-back replaced it since).
    using TitleNamesPreset = std::function<bool()>;

    PresetsAtHand(wxFrame& frame, Settings& settings, LoadPreset load, TitleNamesPreset titleNamesPreset);
    ~PresetsAtHand();
    PresetsAtHand(const PresetsAtHand&) = delete;
    PresetsAtHand& operator=(const PresetsAtHand&) = delete;

    // Appends "Save Preset As..." and the Presets, Recent presets and Set list submenus.
    void AppendTo(wxMenu* fileMenu);

    // A preset was loaded from or saved to `path`: the title names it, Recent presets lists it.
    void PresetNamed(const wxString& path);
    // The preset the title names, for the quick save; "" when it names none.
    wxString NamedPreset() const;
    // The set list's keys, then the library's; true when the key was taken. (The keys reach
    // the window before the focused control, so that no control keeps them.)
    bool TakeKey(const wxKeyEvent& event);

    // The parts, for tests.
    PresetLibraryMenu& Library() const { return *library; }
    RecentPresets& Recent() const { return *recent; }
    SetListCommands& SetList() const { return *setList; }

private:
    wxFrame& frame;
    Settings& settings;
    LoadPreset load;
    TitleNamesPreset titleNamesPreset;
    wxString namedPreset;
    std::unique_ptr<PresetLibraryMenu> library;
    std::unique_ptr<RecentPresets> recent;
    std::unique_ptr<SetListCommands> setList;
};

}  // namespace midi_pedal
