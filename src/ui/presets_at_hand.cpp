/*
 * Fills the File menu with ways to reach a preset and loads the chosen one through the callback
 * the window supplies. AppendTo must run once before the menus are used: it creates the submenus
 * and binds the frame's events, and the destructor reverses the bindings. The presets folder, the
 * set list and its position are read again for each command, so changes made outside the program
 * count at once. The state kept here is the recent history, saved through the settings on each
 * change, and the path last passed to PresetNamed.
 */
#include "ui/presets_at_hand.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "presets/atomic_file.h"
#include "presets/preset_folder.h"
#include "presets/preset_library.h"
#include "presets/set_list.h"
#include "ui/ids.h"
#include "ui/settings.h"

namespace {

// Matches the identifiers wxID_FILE1 to wxID_FILE9 that AppendTo binds; a larger history would
// have items beyond that range.
constexpr int RECENT_PRESET_COUNT = 9;

// A file name as a menu item's label: shown as it is, never read as a mnemonic ("&") or as
// the start of an accelerator (a tab).
wxString PlainMenuLabel(const wxString& text)
{
    // "Rock & Roll" becomes "Rock && Roll", which the menu draws with a single ampersand;
    // undoubled, the character would vanish and underline what follows it.
    wxString label = text;
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    return label;
}

// True for codes 0 to 31 and for 127, so a tab (9) or a line break (10) counts; an empty text
// gives false.
bool HasControlCharacters(const wxString& text)
{
    for (const wxUniChar c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

}  // namespace

// Creates only the history. Menus and bindings wait for AppendTo, and until then fileMenu is null,
// which tells the destructor that there is nothing to undo.
PresetsAtHand::PresetsAtHand(wxFrame& frame, Settings& settings, LoadPreset load, TitleNamesPreset titleNamesPreset)
    : frame(frame),
      settings(settings),
      load(std::move(load)),
      titleNamesPreset(std::move(titleNamesPreset)),
      recent(std::make_unique<wxFileHistory>(RECENT_PRESET_COUNT, wxID_FILE1))
{
}

PresetsAtHand::~PresetsAtHand()
{
    // The menu goes with the menu bar; the history must not touch it afterwards, nor an
    // event of the window reach this object.
    if (!fileMenu)
        return;
    recent->RemoveMenu(recentMenu);
    frame.Unbind(wxEVT_MENU_OPEN, &PresetsAtHand::OnMenuOpen, this);
    frame.Unbind(wxEVT_MENU, &PresetsAtHand::OnLibraryPreset, this, ID_FIRST_LIBRARY_PRESET, ID_LAST_LIBRARY_PRESET);
    frame.Unbind(wxEVT_MENU, &PresetsAtHand::OnRecentPreset, this, wxID_FILE1, wxID_FILE9);
    frame.Unbind(wxEVT_MENU, &PresetsAtHand::OnSetListStep, this, ID_SET_LIST_NEXT, ID_SET_LIST_PREVIOUS);
    frame.Unbind(wxEVT_MENU, &PresetsAtHand::OnAddToSetList, this, ID_SET_LIST_ADD);
    frame.Unbind(wxEVT_UPDATE_UI, &PresetsAtHand::OnUpdateAddToSetList, this, ID_SET_LIST_ADD);
    frame.Unbind(wxEVT_MENU, &PresetsAtHand::OnEditSetList, this, ID_SET_LIST_EDIT);
    frame.Unbind(wxEVT_CHAR_HOOK, &PresetsAtHand::OnCharHook, this);
}

void PresetsAtHand::AppendTo(wxMenu* menu)
{
    fileMenu = menu;
    fileMenu->Append(wxID_SAVEAS, _("Save Preset &As...") + "\tCtrl+Shift+S",
                     _("Save the preset under a name of your choice"));

    libraryMenu = new wxMenu;
    fileMenu->AppendSubMenu(libraryMenu, _("&Presets"), _("Load a preset from your presets folder"));
    RebuildLibraryMenu();

    recentMenu = new wxMenu;
    recentItem = fileMenu->AppendSubMenu(recentMenu, _("&Recent presets"), _("Load a preset used lately"));
    // The history must know the menu before the entries are loaded, because it adds items only to
    // menus registered with it.
    recent->UseMenu(recentMenu);
    settings.LoadRecentPresets(*recent);
    recentItem->Enable(recent->GetCount() > 0);

    auto* setListMenu = new wxMenu;
    setListMenu->Append(ID_SET_LIST_NEXT, _("&Next preset") + "\tCtrl+PgDn", _("Load the set list's next preset"));
    setListMenu->Append(ID_SET_LIST_PREVIOUS, _("&Previous preset") + "\tCtrl+PgUp",
                        _("Load the set list's previous preset"));
    setListMenu->Append(ID_SET_LIST_ADD, _("&Add current preset"),
                        _("Add the preset the title names to the end of the set list"));
    setListMenu->Append(ID_SET_LIST_EDIT, _("&Edit set list"), _("Open the set list in a text editor"));
    fileMenu->AppendSubMenu(setListMenu, _("Se&t list"), _("Walk through the presets of a show"));

    frame.Bind(wxEVT_MENU_OPEN, &PresetsAtHand::OnMenuOpen, this);
    frame.Bind(wxEVT_MENU, &PresetsAtHand::OnLibraryPreset, this, ID_FIRST_LIBRARY_PRESET, ID_LAST_LIBRARY_PRESET);
    frame.Bind(wxEVT_MENU, &PresetsAtHand::OnRecentPreset, this, wxID_FILE1, wxID_FILE9);
    frame.Bind(wxEVT_MENU, &PresetsAtHand::OnSetListStep, this, ID_SET_LIST_NEXT, ID_SET_LIST_PREVIOUS);
    frame.Bind(wxEVT_MENU, &PresetsAtHand::OnAddToSetList, this, ID_SET_LIST_ADD);
    frame.Bind(wxEVT_UPDATE_UI, &PresetsAtHand::OnUpdateAddToSetList, this, ID_SET_LIST_ADD);
    frame.Bind(wxEVT_MENU, &PresetsAtHand::OnEditSetList, this, ID_SET_LIST_EDIT);
    frame.Bind(wxEVT_CHAR_HOOK, &PresetsAtHand::OnCharHook, this);
}

void PresetsAtHand::PresetNamed(const wxString& path)
{
    // A relative path is resolved against the working directory now, so a later change of
    // directory cannot make the stored name point elsewhere.
    wxFileName name(path);
    name.MakeAbsolute();
    // Stored before the check below, so a preset with an unusual name is still the one NamedPreset
    // returns, though Recent presets leaves it out.
    namedPreset = name.GetFullPath();
    // A name that would change its menu item (a tab starts an accelerator) stays out of it.
    if (HasControlCharacters(namedPreset))
        return;
    recent->AddFileToHistory(namedPreset);
    settings.SaveRecentPresets(*recent);
    // Null until AppendTo has run; a preset may be named before that.
    if (recentItem)
        recentItem->Enable(true);
}

// The path is kept while the title names no preset, and is returned again once the callback says
// true.
wxString PresetsAtHand::NamedPreset() const { return titleNamesPreset() ? namedPreset : wxString(); }

void PresetsAtHand::RebuildLibraryMenu()
{
    // Removing an item moves the rest up, so position 0 is the next one to go until the menu is
    // empty. Destroy also deletes the item, where Remove would only detach it.
    while (libraryMenu->GetMenuItemCount() > 0)
        libraryMenu->Destroy(libraryMenu->FindItemByPosition(0));
    const std::string folder = UserPresetFolder();
    const std::vector<std::string> names = ListPresetFiles(folder);
    if (names.empty()) {
        // The folder's path is part of a label here, so it needs the same escaping as a file name.
        // The item is only a notice and stays disabled.
        libraryMenu->Append(wxID_ANY, PlainMenuLabel(wxString::Format(_("No presets in %s"), FromUtf8(folder))))
            ->Enable(false);
        return;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        wxString label = PlainMenuLabel(FromUtf8(names[i]));
        // Added after PlainMenuLabel, which would turn this tab into a space. The first file (i =
        // 0) gets Ctrl+1, the ninth (i = 8) Ctrl+9, and later ones no key.
        if (i < LIBRARY_KEY_COUNT)
            label += wxString::Format("\tCtrl+%zu", i + 1);
        // The identifier carries the position: the third file gets ID_FIRST_LIBRARY_PRESET + 2,
        // and OnLibraryPreset subtracts the base to get 2 back.
        libraryMenu->Append(ID_FIRST_LIBRARY_PRESET + static_cast<int>(i), label, FromUtf8(folder + "/" + names[i]));
    }
}

bool PresetsAtHand::LoadLibraryPreset(std::size_t index)
{
    // The folder as it is now: a key pressed after a file came or went loads what the menu
    // would show if opened.
    const std::string folder = UserPresetFolder();
    const std::vector<std::string> names = ListPresetFiles(folder);
    // Ctrl+5 with three presets in the folder gives index 4 and ends here, without a message.
    if (index >= names.size())
        return false;
    return load(FromUtf8(folder + "/" + names[index]));
}

void PresetsAtHand::OnMenuOpen(wxMenuEvent& event)
{
    // Passed on first, so that other handlers of the frame see the menu open whichever way this
    // one returns.
    event.Skip();
    if (event.GetMenu() != fileMenu)
        return;
    RebuildLibraryMenu();
    // The history may have changed since the last opening: OnRecentPreset can remove its last
    // entry without greying the submenu itself.
    recentItem->Enable(recent->GetCount() > 0);
}

void PresetsAtHand::OnLibraryPreset(wxCommandEvent& event)
{
    // The bound range starts at the subtracted identifier, so the difference cannot be negative
    // and wrap around.
    LoadLibraryPreset(static_cast<std::size_t>(event.GetId() - ID_FIRST_LIBRARY_PRESET));
}

void PresetsAtHand::OnRecentPreset(wxCommandEvent& event)
{
    const std::size_t index = static_cast<std::size_t>(event.GetId() - wxID_FILE1);
    // The binding covers nine identifiers however few entries there are, so the index is checked
    // before use.
    if (index >= recent->GetCount())
        return;
    const wxString path = recent->GetHistoryFile(index);
    if (!wxFileName::Exists(path)) {
        wxLogMessage("%s", wxString::Format(_("%s no longer exists"), path));
        // Taken out of the history, and with it the menu, then saved, or the dead entry would be
        // back at the next start. A file that exists but fails to load keeps its entry.
        recent->RemoveFileFromHistory(index);
        settings.SaveRecentPresets(*recent);
        return;
    }
    load(path);
}

// The keys reach the window before the focused control: GTK's sliders take Ctrl+Page Up and
// Ctrl+Page Down themselves (a page step, as Page Up and Page Down without Ctrl give), and
// would otherwise keep the set list's keys from their menu items.
void PresetsAtHand::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL) {
        // The upper bound is exclusive: '1' + 9 is the character after '9'. Ctrl+3 gives '3' - '1'
        // = 2, the third preset.
        if (key >= '1' && key < '1' + LIBRARY_KEY_COUNT) {
            LoadLibraryPreset(static_cast<std::size_t>(key - '1'));
            // Returning without Skip ends the key's journey, so the menu item with the same
            // accelerator does not load the preset a second time.
            return;
        }
        if (key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN) {
            StepSetList(SetListStep::next);
            return;
        }
        if (key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP) {
            StepSetList(SetListStep::previous);
            return;
        }
    }
    // Without this, keys not handled above would never reach the focused control or the menu's
    // accelerators.
    event.Skip();
}

bool PresetsAtHand::StepSetList(SetListStep step)
{
    const std::string listFile = UserSetListFile();
    const std::vector<std::string> entries = ParseSetList(ReadSmallTextFile(listFile));
    if (entries.empty()) {
        wxLogMessage("%s", wxString::Format(_("The set list %s holds no preset"), FromUtf8(listFile)));
        return false;
    }
    const std::string positionFile = UserSetListPositionFile();
    // The position is looked up among the entries as they are now, and an empty result means the
    // step would leave the list.
    const std::optional<std::size_t> target =
        StepThroughSetList(entries.size(), SetListPositionIn(entries, ReadSmallTextFile(positionFile)), step);
    if (!target) {
        wxLogMessage("%s", step == SetListStep::next ? _("The set list ends here") : _("The set list starts here"));
        return false;
    }
    const std::string& entry = entries[*target];
    if (!load(FromUtf8(SetListEntryPath(entry, UserPresetFolder()))))
        return false;  // the position stays: the same step tries the same preset again

    std::string reason;
    // Written only after the load succeeded. A failure here is reported but does not undo the
    // step: the preset is loaded, so the status is shown and the result is true.
    if (!EnsureFolder(UserStateFolder(), reason) ||
        SaveFileContents(positionFile, Bytes(SetListPositionText(*target, entry))).status != FileSaveStatus::saved)
        wxLogMessage("%s", wxString::Format(_("The set list's position could not be kept in %s"),
                                            FromUtf8(positionFile)));
    frame.SetStatusText(FromUtf8(SetListStatus(*target, entries.size(), entry)), 0);
    return true;
}

void PresetsAtHand::OnSetListStep(wxCommandEvent& event)
{
    StepSetList(event.GetId() == ID_SET_LIST_NEXT ? SetListStep::next : SetListStep::previous);
}

void PresetsAtHand::OnUpdateAddToSetList(wxUpdateUIEvent& event) { event.Enable(!NamedPreset().empty()); }

// Reads the whole list, adds one line and writes everything back, so comments and entries already
// in the text are kept as they are.
void PresetsAtHand::OnAddToSetList(wxCommandEvent&)
{
    const wxString preset = NamedPreset();
    if (preset.empty())
        return;
    const std::string listFile = UserSetListFile();
    std::string text = ReadSmallTextFile(listFile);
    // A new list starts with the template, as one made by Edit set list does.
    if (!wxFileName::FileExists(FromUtf8(listFile)))
        text = SET_LIST_TEMPLATE;
    // A hand-edited file may lack the final line break; "Chorus" and an added "Lead" would then
    // join into the single entry "ChorusLead".
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    const std::string entry = SetListEntryFor(preset.utf8_string(), UserPresetFolder());
    text += entry + "\n";

    std::string reason;
    const bool saved = EnsureFolder(UserDataFolder(), reason) &&
                       SaveFileContents(listFile, Bytes(text)).status == FileSaveStatus::saved;
    if (saved)
        wxLogMessage("%s", wxString::Format(_("Added %s to the set list"), FromUtf8(entry)));
    else
        wxLogMessage("%s", wxString::Format(_("The set list %s could not be written"), FromUtf8(listFile)));
}

void PresetsAtHand::OnEditSetList(wxCommandEvent&)
{
    const std::string listFile = UserSetListFile();
    std::string reason;
    // An existing file skips the whole bracket and is left untouched; otherwise the folder is made
    // before the template is saved, and a failure of either ends the command before an editor is
    // started.
    if (!wxFileName::FileExists(FromUtf8(listFile)) &&
        (!EnsureFolder(UserDataFolder(), reason) ||
         SaveFileContents(listFile, Bytes(SET_LIST_TEMPLATE)).status != FileSaveStatus::saved)) {
        wxLogMessage("%s", wxString::Format(_("The set list %s could not be written"), FromUtf8(listFile)));
        return;
    }
    if (!wxLaunchDefaultApplication(FromUtf8(listFile)))
        wxLogMessage("%s", wxString::Format(_("No program to edit %s was found"), FromUtf8(listFile)));
}
