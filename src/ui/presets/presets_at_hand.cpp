/*
 * Builds the preset entries of the File menu and remembers the path of the preset last loaded or
 * saved. The submenus share one load callback, and PresetCommands reports each successful load or
 * save back through PresetNamed. AppendTo must run before PresetNamed or TakeKey, which use the
 * parts it creates.
 */
#include "ui/presets/presets_at_hand.h"

#include <wx/filename.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include "ui/presets/preset_library_menu.h"
#include "ui/presets/recent_presets.h"
#include "ui/presets/set_list_commands.h"

namespace midi_pedal {

PresetsAtHand::PresetsAtHand(wxFrame& frame, Settings& settings, LoadPreset load, TitleNamesPreset titleNamesPreset)
    : frame(frame), settings(settings), load(std::move(load)), titleNamesPreset(std::move(titleNamesPreset))
{
}

PresetsAtHand::~PresetsAtHand() = default;

void PresetsAtHand::AppendTo(wxMenu* fileMenu)
{
    fileMenu->Append(wxID_SAVEAS, _("Save Preset &As...") + "\tCtrl+Shift+S",
                     _("Save the preset under a name of your choice"));
    library = std::make_unique<PresetLibraryMenu>(frame, fileMenu, load);
    recent = std::make_unique<RecentPresets>(frame, settings, fileMenu, load);
    setList = std::make_unique<SetListCommands>(frame, fileMenu, load, [this] { return NamedPreset(); });
}

void PresetsAtHand::PresetNamed(const wxString& path)
{
    // Made absolute so that a later quick save does not depend on the working directory.
    wxFileName name(path);
    name.MakeAbsolute();
    namedPreset = name.GetFullPath();
    recent->Add(namedPreset);
}

// The path is kept even while the title names no preset; the callback only hides it.
wxString PresetsAtHand::NamedPreset() const { return titleNamesPreset() ? namedPreset : wxString(); }

bool PresetsAtHand::TakeKey(const wxKeyEvent& event) { return setList->TakeKey(event) || library->TakeKey(event); }

}  // namespace midi_pedal
