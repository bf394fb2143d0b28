// The window's settings over the configuration store.
#include "ui/settings.h"

#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/log.h>


// Keeps the last unit, the last preset, the recent presets and the show-values choice in one
// store. PrepareUserConfigFile runs before the store is built, and its result decides whether a
// file backs it. Every method that writes also flushes, so a change does not wait for the window
// to close.
Settings::Settings() : config(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, PrepareUserConfigFile()) {}

wxString Settings::LastUnit() const { return config.Read(LAST_UNIT_KEY, wxString()); }

void Settings::SetLastUnit(const wxString& unitKey)
{
    config.Write(LAST_UNIT_KEY, unitKey);
    config.Flush();
}

bool Settings::ShowValues() const { return config.ReadBool(SHOW_VALUES_KEY, false); }

void Settings::SetShowValues(bool shown)
{
    config.Write(SHOW_VALUES_KEY, shown);
    config.Flush();
}

wxString Settings::LastPreset() const { return config.Read(LAST_PRESET_KEY, wxString()); }

wxString Settings::LastPresetFolder() const { return config.Read(LAST_PRESET_FOLDER_KEY, wxString()); }

void Settings::RememberPreset(const wxString& path)
{
    // Run from /tmp, sets/a.txt is kept as a.txt and /tmp/sets, so the preset can be found again
    // from another working directory.
    wxFileName name(path);
    name.MakeAbsolute();
    config.Write(LAST_PRESET_KEY, name.GetFullName());
    config.Write(LAST_PRESET_FOLDER_KEY, name.GetPath());
    wxLogNull quiet;
    config.Flush();
}

void Settings::LoadRecentPresets(wxFileHistory& history)
{
    // The store's path is put back afterwards, or later relative keys would be looked up inside
    // the group.
    const wxString previous = config.GetPath();
    config.SetPath(RECENT_PRESETS_GROUP);
    history.Load(config);
    config.SetPath(previous);
}

void Settings::SaveRecentPresets(wxFileHistory& history)
{
    const wxString previous = config.GetPath();
    // The group is written afresh: an entry dropped from the history leaves no key behind.
    config.DeleteGroup(RECENT_PRESETS_GROUP);
    config.SetPath(RECENT_PRESETS_GROUP);
    history.Save(config);
    config.SetPath(previous);
    wxLogNull quiet;
    config.Flush();
}
