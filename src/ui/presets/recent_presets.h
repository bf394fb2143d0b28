#pragma once
// File > Recent presets: the nine presets loaded or saved last, newest first, in the
// toolkit's file history, kept in the configuration (ui/settings/settings.h).

#include <functional>
#include <memory>

#include <wx/string.h>

class wxCommandEvent;
class wxFileHistory;
class wxFrame;
class wxMenu;
class wxMenuEvent;
class wxMenuItem;

namespace midi_pedal {

class Settings;

class RecentPresets final {
public:
    using LoadPreset = std::function<bool(const wxString& path)>;

    // Appends the submenu to `fileMenu` with the presets the configuration remembers.
    RecentPresets(wxFrame& frame, Settings& settings, wxMenu* fileMenu, LoadPreset load);
    ~RecentPresets();
    RecentPresets(const RecentPresets&) = delete;
    RecentPresets& operator=(const RecentPresets&) = delete;

    // `path` (absolute) was loaded or saved: it goes to the top, and is remembered.
    void Add(const wxString& path);
    wxMenu* Menu() const { return menu; }

private:
    void OnPreset(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);

    wxFrame& frame;
    Settings& settings;
    wxMenu* fileMenu;
    LoadPreset load;
    std::unique_ptr<wxFileHistory> history;
    wxMenu* menu;  // owned by the menu bar
    wxMenuItem* item;
};

}  // namespace midi_pedal
