#include "ui/editing/edit_history.h"

#include <utility>

#include <wx/menu.h>

namespace midi_pedal {

// One step: the values before and after it. The window already shows `after` when the
// step is recorded, so its first Do (the command processor's Submit) shows nothing.
class EditHistory::Step final : public wxCommand {
public:
    Step(const wxString& name, const SensorArray& before, const SensorArray& after, const TitleState& titleBefore,
         const TitleState& titleAfter, const ShowValues& show)
        : wxCommand(true, name), before(before), after(after), titleBefore(titleBefore), titleAfter(titleAfter),
          show(show)
    {
    }

    bool Do() override
    {
        if (!std::exchange(recorded, false))
            show(after, titleAfter);
        return true;
    }

    bool Undo() override
    {
        show(before, titleBefore);
        return true;
    }

    void Grow(const SensorArray& values, const TitleState& title)
    {
        after = values;
        titleAfter = title;
    }
    void Retitle(const TitleState& title) { titleAfter = title; }

private:
    SensorArray before;
    SensorArray after;
    TitleState titleBefore;
    TitleState titleAfter;
    const ShowValues& show;
    bool recorded = true;
};

EditHistory::EditHistory(ShowValues show, int maxSteps) : show(std::move(show)), processor(maxSteps)
{
    processor.SetUndoAccelerator("\tCtrl+Z");
    processor.SetRedoAccelerator("\tCtrl+Shift+Z");
}

void EditHistory::AttachMenu(wxMenu* editMenu)
{
    processor.SetEditMenu(editMenu);
    processor.SetMenuStrings();
}

void EditHistory::Record(const wxString& name, const SensorArray& before, const SensorArray& after,
                         const TitleState& titleBefore, const TitleState& titleAfter, int key)
{
    // The open burst's step is the newest one while the burst lasts: an undo ends it.
    if (key != 0 && key == burstKey) {
        if (auto* open = dynamic_cast<Step*>(processor.GetCurrentCommand())) {
            open->Grow(after, titleAfter);
            return;
        }
    }
    // An event that changed nothing (a slider's notification on release) is no step.
    if (!AnyStoredFieldDiffers(after, before))
        return;
    processor.Submit(new Step(name, before, after, titleBefore, titleAfter, show));
    burstKey = key;
}

void EditHistory::RetitleCurrent(const TitleState& title)
{
    if (auto* current = dynamic_cast<Step*>(processor.GetCurrentCommand()))
        current->Retitle(title);
}

bool EditHistory::Undo()
{
    EndBurst();
    return processor.Undo();
}

bool EditHistory::Redo()
{
    EndBurst();
    return processor.Redo();
}

}  // namespace midi_pedal
