#include "ui/edit_history.h"

#include <utility>

#include <wx/menu.h>

// One step: the values before and after it. The window already shows `after` when the
// step is recorded, so its first Do (the command processor's Submit) shows nothing.
class EditHistory::Step final : public wxCommand {
public:
    Step(const wxString& name, const SensorArray& before, const SensorArray& after, const ShowValues& show)
        : wxCommand(true, name), before(before), after(after), show(show)
    {
    }

    bool Do() override
    {
        if (!std::exchange(recorded, false))
            show(after);
        return true;
    }

    bool Undo() override
    {
        show(before);
        return true;
    }

    void Grow(const SensorArray& values) { after = values; }

private:
    SensorArray before;
    SensorArray after;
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

void EditHistory::Record(const wxString& name, const SensorArray& before, const SensorArray& after, int key)
{
    // The open burst's step is the newest one while the burst lasts: an undo ends it.
    if (key != 0 && key == burstKey) {
        if (auto* open = dynamic_cast<Step*>(processor.GetCurrentCommand())) {
            open->Grow(after);
            return;
        }
    }
    // An event that changed nothing (a slider's notification on release) is no step.
    if (!AnyStoredFieldDiffers(after, before))
        return;
    processor.Submit(new Step(name, before, after, show));
    burstKey = key;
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
