// The window's settings over the configuration store.
#include "ui/settings.h"

#include <wx/filename.h>
#include <wx/log.h>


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
