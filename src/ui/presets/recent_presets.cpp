/*
 * Keeps the Recent presets submenu in step with a wxFileHistory, which holds the paths and fills
 * the items. Add puts a path in, OnPreset drops one whose file is gone, and both save the list
 * through Settings at once. The submenu is greyed while the list is empty.
 */
#include "ui/presets/recent_presets.h"

#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include "ui/settings/settings.h"

namespace midi_pedal {

namespace {

// Matches the ids wxID_FILE1 to wxID_FILE9 bound below; a longer list would have items without a
// handler.
constexpr int RECENT_PRESET_COUNT = 9;

bool HasControlCharacters(const wxString& text)
{
    for (const wxUniChar c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

}  // namespace

RecentPresets::RecentPresets(wxFrame& frame, Settings& settings, wxMenu* fileMenu, LoadPreset load)
    : frame(frame),
      settings(settings),
      fileMenu(fileMenu),
      load(std::move(load)),
      history(std::make_unique<wxFileHistory>(RECENT_PRESET_COUNT, wxID_FILE1)),
      menu(new wxMenu)
{
    item = fileMenu->AppendSubMenu(menu, _("&Recent presets"), _("Load a preset used lately"));
    // Attached before the list is loaded, so that the loaded paths appear in the menu.
    history->UseMenu(menu);
    settings.LoadRecentPresets(*history);
    item->Enable(history->GetCount() > 0);
    frame.Bind(wxEVT_MENU, &RecentPresets::OnPreset, this, wxID_FILE1, wxID_FILE9);
    frame.Bind(wxEVT_MENU_OPEN, &RecentPresets::OnMenuOpen, this);
}

RecentPresets::~RecentPresets()
{
    // The menu goes with the menu bar; the history must not touch it afterwards.
    history->RemoveMenu(menu);
    frame.Unbind(wxEVT_MENU, &RecentPresets::OnPreset, this, wxID_FILE1, wxID_FILE9);
    frame.Unbind(wxEVT_MENU_OPEN, &RecentPresets::OnMenuOpen, this);
}

void RecentPresets::Add(const wxString& path)
{
    // A name that would change its menu item (a tab starts an accelerator) stays out of it.
    if (HasControlCharacters(path))
        return;
    // A path already listed moves to the top instead of appearing twice; a tenth path pushes out
    // the oldest.
    history->AddFileToHistory(path);
    settings.SaveRecentPresets(*history);
    item->Enable(true);
}

void RecentPresets::OnPreset(wxCommandEvent& event)
{
    // Ids run in list order: wxID_FILE1 + 2 is index 2, the third item.
    const std::size_t index = static_cast<std::size_t>(event.GetId() - wxID_FILE1);
    if (index >= history->GetCount())
        return;
    const wxString path = history->GetHistoryFile(index);
    if (!wxFileName::Exists(path)) {
        wxLogMessage("%s", wxString::Format(_("%s no longer exists"), path));
        history->RemoveFileFromHistory(index);
        settings.SaveRecentPresets(*history);
        item->Enable(history->GetCount() > 0);
        return;
    }
    load(path);
}

void RecentPresets::OnMenuOpen(wxMenuEvent& event)
{
    // Lets the event go on to PresetLibraryMenu, which rebuilds its list from the same event on
    // this frame.
    event.Skip();
    if (event.GetMenu() == fileMenu)
        item->Enable(history->GetCount() > 0);
}

}  // namespace midi_pedal
