/*
 * Puts the set list submenu into the File menu and carries out its commands. The constructor
 * builds the items and binds them to the frame, and the destructor undoes the bindings. Menu items
 * and keys both end in Step, which leaves the walk to StepSetList and hands it a callback that
 * loads a preset through the window. No list or position is held here: files named by the core's
 * functions keep them, so this class only turns results into log messages and status text.
 */
#include "ui/presets/set_list_commands.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "core/presets/atomic_file.h"
#include "core/presets/preset_folder.h"
#include "core/presets/set_list.h"
#include "ui/frame/ids.h"

namespace midi_pedal {

namespace {

// The core's strings are UTF-8. A plain conversion to wxString would go by the locale and could
// garble accented file names.
wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

// How long a change to the set list waits for one that another program is making.
constexpr std::chrono::seconds SET_LIST_STEP_WAIT{1};

// Writes a small text file of ours into its folder, made first; false when it failed.
bool WriteTextFile(const std::string& folder, const std::string& path, const std::string& text)
{
    std::string reason;
    // The order matters: nothing is written unless the folder is there. The reason text is
    // dropped, since callers report the failure in their own words.
    return EnsureFolder(folder, reason) &&
           SaveFileContents(path, std::vector<uint8_t>(text.begin(), text.end())).status == FileSaveStatus::saved;
}

}  // namespace

// The members take over both callbacks by move, so the parameters of the same name are empty in
// the body and must not be called there.
SetListCommands::SetListCommands(wxFrame& frame, wxMenu* fileMenu, LoadPreset load, NamedPreset namedPreset)
    : frame(frame), load(std::move(load)), namedPreset(std::move(namedPreset))
{
    auto* menu = new wxMenu;
    menu->Append(ID_SET_LIST_NEXT, _("&Next preset") + "\tCtrl+PgDn", _("Load the set list's next preset"));
    menu->Append(ID_SET_LIST_PREVIOUS, _("&Previous preset") + "\tCtrl+PgUp", _("Load the set list's previous preset"));
    menu->Append(ID_SET_LIST_ADD, _("&Add current preset"),
                 _("Add the preset the title names to the end of the set list"));
    menu->Append(ID_SET_LIST_EDIT, _("&Edit set list"), _("Open the set list in a text editor"));
    // From here on the File menu owns the submenu, which is why no pointer to it is kept.
    fileMenu->AppendSubMenu(menu, _("Se&t list"), _("Walk through the presets of a show"));

    // One binding covers an identifier range, so Next must not be numbered above Previous, and no
    // other command may lie between them.
    frame.Bind(wxEVT_MENU, &SetListCommands::OnStep, this, ID_SET_LIST_NEXT, ID_SET_LIST_PREVIOUS);
    frame.Bind(wxEVT_MENU, &SetListCommands::OnAdd, this, ID_SET_LIST_ADD);
    frame.Bind(wxEVT_UPDATE_UI, &SetListCommands::OnUpdateAdd, this, ID_SET_LIST_ADD);
    frame.Bind(wxEVT_MENU, &SetListCommands::OnEdit, this, ID_SET_LIST_EDIT);
}

// Each Unbind repeats the arguments of its Bind, as wxWidgets needs to find the entry. The frame
// must outlive this object, since it is used here.
SetListCommands::~SetListCommands()
{
    frame.Unbind(wxEVT_MENU, &SetListCommands::OnStep, this, ID_SET_LIST_NEXT, ID_SET_LIST_PREVIOUS);
    frame.Unbind(wxEVT_MENU, &SetListCommands::OnAdd, this, ID_SET_LIST_ADD);
    frame.Unbind(wxEVT_UPDATE_UI, &SetListCommands::OnUpdateAdd, this, ID_SET_LIST_ADD);
    frame.Unbind(wxEVT_MENU, &SetListCommands::OnEdit, this, ID_SET_LIST_EDIT);
}

bool SetListCommands::Step(SetListStep step)
{
    // A step brk-pedal is taking (an upload) is waited for, but never for long.
    const SetListStepResult result = StepSetList(
        UserSetListPlace(), step,
        [this](const std::string& path, const std::string&) {
            // The load says why not; the walk then moves past the entry.
            return load(FromUtf8(path)) ? SetListEntryOutcome::applied : SetListEntryOutcome::unloadable;
        },
        SET_LIST_STEP_WAIT);
    using Outcome = SetListStepResult::Outcome;
    switch (result.outcome) {
    case Outcome::listEmpty:
        wxLogMessage("%s", wxString::Format(_("The set list %s holds no preset"), FromUtf8(UserSetListFile())));
        return false;
    case Outcome::atEnd:
        wxLogMessage("%s", step == SetListStep::next ? _("The set list ends here") : _("The set list starts here"));
        return false;
    case Outcome::listUnreadable:
    case Outcome::busy:
        wxLogMessage("%s", FromUtf8(result.problem));
        return false;
    // These three went as far as trying an entry, so a position that could not be kept is reported
    // for them too, before the failures return false.
    case Outcome::applied:
    case Outcome::skipped:
    case Outcome::notApplied:
        break;
    }
    // Only a message: a preset that was loaded stays loaded, and the step still counts as done.
    if (!result.positionKept)
        wxLogMessage("%s",
                     wxString::Format(_("The set list's position could not be kept in %s"),
                                      FromUtf8(UserSetListPositionFile())));
    if (result.outcome != Outcome::applied)
        return false;
    frame.SetStatusText(FromUtf8(SetListStatus(result.index, result.count, result.entry)), 0);
    return true;
}

void SetListCommands::OnStep(wxCommandEvent& event)
{
    Step(event.GetId() == ID_SET_LIST_NEXT ? SetListStep::next : SetListStep::previous);
}

void SetListCommands::OnUpdateAdd(wxUpdateUIEvent& event) { event.Enable(!namedPreset().empty()); }

void SetListCommands::OnAdd(wxCommandEvent&)
{
    // Asked again, although the item is greyed without a name: its state dates from the last
    // update event, and the title may have changed since.
    const wxString preset = namedPreset();
    if (preset.empty())
        return;
    const std::string entry = SetListEntryFor(preset.utf8_string(), UserPresetFolder());
    // An empty text means the entry was added; otherwise it is the message to show.
    const std::string problem = AddToSetList(UserSetListPlace(), entry, SET_LIST_STEP_WAIT);
    if (problem.empty())
        wxLogMessage("%s", wxString::Format(_("Added %s to the set list"), FromUtf8(entry)));
    else
        wxLogMessage("%s", FromUtf8(problem));
}

void SetListCommands::OnEdit(wxCommandEvent&)
{
    const std::string listFile = UserSetListFile();
    // The template is written only when no file exists, so opening the editor never replaces a
    // list the user already has.
    if (!wxFileName::FileExists(FromUtf8(listFile)) && !WriteTextFile(UserDataFolder(), listFile, SET_LIST_TEMPLATE)) {
        wxLogMessage("%s", wxString::Format(_("The set list %s could not be written"), FromUtf8(listFile)));
        return;
    }
    if (!wxLaunchDefaultApplication(FromUtf8(listFile)))
        wxLogMessage("%s", wxString::Format(_("No program to edit %s was found"), FromUtf8(listFile)));
}

// The keys reach the window before the focused control: GTK's sliders take Ctrl+Page Up and
// Ctrl+Page Down themselves (a page step, as Page Up and Page Down without Ctrl give), and
// would otherwise keep the set list's keys from their menu items.
bool SetListCommands::TakeKey(const wxKeyEvent& event)
{
    // An exact comparison: Ctrl+Shift+Page Down, for one, is not taken.
    if (event.GetModifiers() == wxMOD_CONTROL) {
        const int key = event.GetKeyCode();
        if (key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN) {
            Step(SetListStep::next);
            // Taken even when the step loaded nothing, as at the end of the list; otherwise the
            // key would go on to the focused slider and move it.
            return true;
        }
        if (key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP) {
            Step(SetListStep::previous);
            return true;
        }
    }
    return false;
}

}  // namespace midi_pedal
