#include "ui/presets/preset_library_menu.h"

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include "core/presets/preset_folder.h"
#include "core/presets/preset_library.h"
#include "ui/frame/ids.h"

namespace midi_pedal {

static_assert(ID_FIRST_LIBRARY_PRESET + static_cast<int>(PRESET_LIBRARY_LIMIT) - 1 <= ID_LAST_LIBRARY_PRESET,
              "every preset of the library needs an identifier");

namespace {

// A file name as a menu item's label: shown as it is, never read as a mnemonic ("&") or as
// the start of an accelerator (a tab).
wxString PlainMenuLabel(const wxString& text)
{
    wxString label = text;
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    return label;
}

}  // namespace

PresetLibraryMenu::PresetLibraryMenu(wxFrame& frame, wxMenu* fileMenu, LoadPreset load)
    : frame(frame), fileMenu(fileMenu), menu(new wxMenu), load(std::move(load))
{
    fileMenu->AppendSubMenu(menu, _("&Presets"), _("Load a preset from your presets folder"));
    Rebuild();
    frame.Bind(wxEVT_MENU_OPEN, &PresetLibraryMenu::OnMenuOpen, this);
    frame.Bind(wxEVT_MENU, &PresetLibraryMenu::OnPreset, this, ID_FIRST_LIBRARY_PRESET, ID_LAST_LIBRARY_PRESET);
}

PresetLibraryMenu::~PresetLibraryMenu()
{
    frame.Unbind(wxEVT_MENU_OPEN, &PresetLibraryMenu::OnMenuOpen, this);
    frame.Unbind(wxEVT_MENU, &PresetLibraryMenu::OnPreset, this, ID_FIRST_LIBRARY_PRESET, ID_LAST_LIBRARY_PRESET);
}

void PresetLibraryMenu::Rebuild()
{
    while (menu->GetMenuItemCount() > 0)
        menu->Destroy(menu->FindItemByPosition(0));
    const std::string folder = UserPresetFolder();
    const std::vector<std::string> names = ListPresetFiles(folder);
    if (names.empty()) {
        menu->Append(wxID_ANY, PlainMenuLabel(wxString::Format(_("No presets in %s"), wxString::FromUTF8(folder))))
            ->Enable(false);
        return;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        wxString label = PlainMenuLabel(wxString::FromUTF8(names[i]));
        if (i < LIBRARY_KEY_COUNT)
            label += wxString::Format("\tCtrl+%zu", i + 1);
        menu->Append(ID_FIRST_LIBRARY_PRESET + static_cast<int>(i), label, wxString::FromUTF8(folder + "/" + names[i]));
    }
}

bool PresetLibraryMenu::LoadPresetAt(std::size_t index)
{
    // The folder as it is now: a key pressed after a file came or went loads what the menu
    // would show if opened.
    const std::string folder = UserPresetFolder();
    const std::vector<std::string> names = ListPresetFiles(folder);
    if (index >= names.size())
        return false;
    return load(wxString::FromUTF8(folder + "/" + names[index]));
}

void PresetLibraryMenu::OnMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() == fileMenu)
        Rebuild();
}

void PresetLibraryMenu::OnPreset(wxCommandEvent& event)
{
    LoadPresetAt(static_cast<std::size_t>(event.GetId() - ID_FIRST_LIBRARY_PRESET));
}

// The keys reach the window before the focused control, so that no control keeps them.
bool PresetLibraryMenu::TakeKey(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL && key >= '1' && key < '1' + LIBRARY_KEY_COUNT) {
        LoadPresetAt(static_cast<std::size_t>(key - '1'));
        return true;
    }
    return false;
}

}  // namespace midi_pedal
