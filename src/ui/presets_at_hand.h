#pragma once
// Presets at hand in the File menu: the library of the presets folder (File > Presets, also
// Ctrl+1..9), the recent presets (File > Recent presets) and the set list's commands (File >
// Set list: Next, Previous, Add current preset, Edit). Every preset is loaded through the
// window's own Load Preset path, which it is given; it keeps which preset the title names,
// for the quick save.

#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>

class wxCommandEvent;
class wxFileHistory;
class wxFrame;
class wxKeyEvent;
class wxMenu;
class wxMenuEvent;
class wxMenuItem;
class wxUpdateUIEvent;
class Settings;
enum class SetListStep;

// Ctrl with these keys loads the library's first nine presets.
constexpr int LIBRARY_KEY_COUNT = 9;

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

    // Appends "Save Preset As...", the Presets, Recent presets and Set list submenus to the
    // File menu, and follows the menu's opening to list the presets folder afresh.
    void AppendTo(wxMenu* fileMenu);

    // A preset was loaded from or saved to `path`: the title names it, Recent presets lists it.
    void PresetNamed(const wxString& path);
    // The preset the title names, for the quick save; "" when it names none.
    wxString NamedPreset() const;

    // Lists the presets folder into File > Presets (done whenever the File menu opens).
    void RebuildLibraryMenu();

    // The set list's Next and Previous; false when nothing was loaded (an end, an empty list).
    bool StepSetList(SetListStep step);

    // For tests: the submenus.
    wxMenu* LibraryMenu() const { return libraryMenu; }
    wxMenu* RecentMenu() const { return recentMenu; }

private:
    void OnMenuOpen(wxMenuEvent& event);
    void OnLibraryPreset(wxCommandEvent& event);
    void OnRecentPreset(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSetListStep(wxCommandEvent& event);
    void OnAddToSetList(wxCommandEvent& event);
    void OnEditSetList(wxCommandEvent& event);
    void OnUpdateAddToSetList(wxUpdateUIEvent& event);
    bool LoadLibraryPreset(std::size_t index);

    wxFrame& frame;
    Settings& settings;
    LoadPreset load;
    TitleNamesPreset titleNamesPreset;
    std::unique_ptr<wxFileHistory> recent;
    wxMenu* fileMenu = nullptr;
    wxMenu* libraryMenu = nullptr;  // owned by the menu bar
    wxMenu* recentMenu = nullptr;
    wxMenuItem* recentItem = nullptr;
    wxString namedPreset;
};
