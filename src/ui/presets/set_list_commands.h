#pragma once
// File > Set list: Next preset and Previous preset (also Ctrl+Page Down and Ctrl+Page Up)
// walk the set list (core/presets/set_list.h), loading each preset as Load Preset does and showing
// "3/8 Chorus" in the status bar; Add current preset appends the preset the title names;
// Edit set list opens the file in the user's text editor.

#include <functional>

#include <wx/string.h>

class wxCommandEvent;
class wxFrame;
class wxKeyEvent;
class wxMenu;
class wxUpdateUIEvent;

namespace midi_pedal {

enum class SetListStep;

class SetListCommands final {
public:
    using LoadPreset = std::function<bool(const wxString& path)>;
    // The preset the title names, "" when it names none.
    using NamedPreset = std::function<wxString()>;

    // Appends the submenu to `fileMenu` and routes its commands through `frame`.
    SetListCommands(wxFrame& frame, wxMenu* fileMenu, LoadPreset load, NamedPreset namedPreset);
    ~SetListCommands();
    SetListCommands(const SetListCommands&) = delete;
    SetListCommands& operator=(const SetListCommands&) = delete;

    // Loads the next or previous preset; false when nothing was loaded (an end of the list,
    // an empty or unreadable list: the position then stays; a preset that could not be read:
    // the walk moves past it).
    bool Step(SetListStep step);
    // Ctrl+Page Down and Ctrl+Page Up step through the list; true when the key was taken.
    bool TakeKey(const wxKeyEvent& event);

private:
    void OnStep(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnUpdateAdd(wxUpdateUIEvent& event);
    void OnEdit(wxCommandEvent& event);

    wxFrame& frame;
    LoadPreset load;
    NamedPreset namedPreset;
};

}  // namespace midi_pedal
