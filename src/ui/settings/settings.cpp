// The window's settings over the configuration store.
#include "ui/settings/settings.h"

#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace midi_pedal {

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

LeavingUnstored Settings::OnLeavingUnstored() const
{
    const wxString choice = config.Read(ON_LEAVING_UNSTORED_KEY, wxString());
    if (choice == "store")
        return LeavingUnstored::store;
    if (choice == "leave")
        return LeavingUnstored::leave;
    return LeavingUnstored::ask;
}

void Settings::SetOnLeavingUnstored(LeavingUnstored choice)
{
    config.Write(ON_LEAVING_UNSTORED_KEY, choice == LeavingUnstored::store   ? "store"
                                          : choice == LeavingUnstored::leave ? "leave"
                                                                             : "ask");
    config.Flush();
}

wxString Settings::LastPreset() const { return config.Read(LAST_PRESET_KEY, wxString()); }

wxString Settings::LastPresetFolder() const { return config.Read(LAST_PRESET_FOLDER_KEY, wxString()); }

void Settings::RememberPreset(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    config.Write(LAST_PRESET_KEY, name.GetFullName());
    config.Write(LAST_PRESET_FOLDER_KEY, name.GetPath());
    wxLogNull quiet;
    config.Flush();
}

void Settings::LoadRecentPresets(wxFileHistory& history)
{
    const wxString previous = config.GetPath();
    config.SetPath(RECENT_PRESETS_GROUP);
    history.Load(config);
    config.SetPath(previous);
}

void Settings::SaveRecentPresets(const wxFileHistory& history)
{
    // The group is written afresh, one key per entry ("file1", newest first, as the history
    // reads them back): an entry dropped from the history leaves no key behind, and the
    // places not yet filled none either (the history's own Save writes them empty).
    config.DeleteGroup(RECENT_PRESETS_GROUP);
    for (std::size_t i = 0; i < history.GetCount(); ++i)
        config.Write(wxString::Format("%s/file%zu", RECENT_PRESETS_GROUP, i + 1), history.GetHistoryFile(i));
    wxLogNull quiet;
    config.Flush();
}

}  // namespace midi_pedal
