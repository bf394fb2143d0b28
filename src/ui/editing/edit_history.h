#pragma once
// The window's undo history over the toolkit's command processor. A step holds the
// window's values before and after it; undoing or redoing one hands those values back to
// the window, which shows them through its normal paths (controls, curve, upload, title).
// A step can stay open for a burst of changes of one control (a slider drag, key presses
// in quick succession): further changes of that control then grow the open step instead
// of adding steps.

#include <functional>

#include <wx/cmdproc.h>
#include <wx/string.h>

#include "core/unit/sensor_settings.h"

class wxMenu;

namespace midi_pedal {

// Changes of one slider less than this apart are one step (a burst of key presses).
constexpr int EDIT_BURST_MS = 1000;
// Steps kept for undoing; older ones are forgotten.
constexpr int EDIT_HISTORY_STEPS = 200;

// What the title says at a point of the history: the preset it names, if any, and the
// values as that preset was loaded or saved (away from them the title gets its mark).
struct TitleState {
    bool namesPreset = false;
    wxString presetTitle;  // without the mark
    SensorArray presetValues{};
};

class EditHistory final {
public:
    using ShowValues = std::function<void(const SensorArray&, const TitleState&)>;

    // Steps beyond `maxSteps` are forgotten, oldest first.
    EditHistory(ShowValues show, int maxSteps);

    // Labels "Undo <step>" and "Redo <step>" on the menu's undo and redo items, and enables
    // them as there is something to undo or redo.
    void AttachMenu(wxMenu* editMenu);

    // Records a change the window already shows, with what the title says before and after
    // it. With a burst key, a change of the same control while its burst is open grows the
    // step recorded last instead. A change that leaves every stored field as it was is no step.
    void Record(const wxString& name, const SensorArray& before, const SensorArray& after, const TitleState& titleBefore,
                const TitleState& titleAfter, int burstKey = 0);
    // The title now names what the values of the step shown last are (a preset loaded or
    // saved): undoing to that step later brings that title back.
    void RetitleCurrent(const TitleState& title);

    // The open burst ends: the next change starts a step of its own.
    void EndBurst() { burstKey = 0; }
    bool BurstOpen() const { return burstKey != 0; }

    bool Undo();
    bool Redo();
    bool CanUndo() const { return processor.CanUndo(); }
    bool CanRedo() const { return processor.CanRedo(); }
    bool Empty() const { return !CanUndo() && !CanRedo(); }
    wxString UndoLabel() const { return processor.GetUndoMenuLabel(); }
    wxString RedoLabel() const { return processor.GetRedoMenuLabel(); }

private:
    class Step;

    ShowValues show;
    // The command processor's accessors are not const; the history's are.
    mutable wxCommandProcessor processor;
    int burstKey = 0;  // the control of the open burst; 0 when none is open
};

}  // namespace midi_pedal
