#pragma once
// What the window keeps between starts, over the toolkit's configuration store: every key
// in one place, read and written by name through one typed facade.

#include <wx/string.h>

#include "ui/settings/config_store.h"

class wxFileHistory;

namespace midi_pedal {

// The unit chosen last: taken without asking whenever it is attached.
constexpr char LAST_UNIT_KEY[] = "LastUnit";
// View > Show values.
constexpr char SHOW_VALUES_KEY[] = "ShowValues";
// The last preset's file name alone, as older versions stored it.
constexpr char LAST_PRESET_KEY[] = "LastPreset";
// The folder that preset was saved to or loaded from: both file choosers start there, since
// GTK's chooser keeps no folder of its own and would start in the working directory.
constexpr char LAST_PRESET_FOLDER_KEY[] = "LastPresetFolder";
// File > Recent presets: the group holding the toolkit's file history ("file1" = newest).
constexpr char RECENT_PRESETS_GROUP[] = "/RecentPresets";

// What to do when the window lets go of a unit that runs settings it has not stored:
// "store", "leave", or ask (missing or anything else).
constexpr char ON_LEAVING_UNSTORED_KEY[] = "OnLeavingUnstored";

enum class LeavingUnstored { ask, store, leave };

class Settings final {
public:
    // Prepares the user's file (set aside when damaged) and reads it.
    Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    wxString LastUnit() const;
    void SetLastUnit(const wxString& unitKey);

    bool ShowValues() const;
    void SetShowValues(bool shown);

    LeavingUnstored OnLeavingUnstored() const;
    void SetOnLeavingUnstored(LeavingUnstored choice);

    wxString LastPreset() const;
    wxString LastPresetFolder() const;
    // Both the file's name and its folder, absolute, so that the next chooser opens there.
    // A file that cannot be written costs the remembered folder, not a box over the window.
    void RememberPreset(const wxString& path);

    // File > Recent presets, as last remembered; written after every change.
    void LoadRecentPresets(wxFileHistory& history);
    void SaveRecentPresets(const wxFileHistory& history);

    // The store itself, for inspection.
    wxFileConfig& Store() { return config; }

private:
    // Written atomically, through links, as a preset is.
    ConfigStore config;
};

}  // namespace midi_pedal
