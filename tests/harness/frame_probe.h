#pragma once
// Tests' view into the main window's private state.

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <exception>

#include "core/unit/error.h"
#include "core/unit/unit_session.h"
#include "plot/xyplot.h"
#include "ui/editing/curve_view.h"
#include "ui/editing/edit_state.h"
#include "ui/frame/ids.h"
#include "ui/frame/main_frame.h"
#include "ui/presets/preset_commands.h"
#include "ui/presets/presets_at_hand.h"
#include "ui/sensor_page/sensor_page.h"
#include "ui/settings/settings.h"

using namespace midi_pedal;

namespace midi_pedal {

struct MainFrameProbe {
    explicit MainFrameProbe(MidiMainFrame* frame) : frame(frame) {}

    // The edit state's record itself: a test may set up a value no control offers.
    SensorSettings& Sensor(int s = 0) const { return frame->edits->values[s]; }
    EditState& Edits() const { return *frame->edits; }
    UnitSupervisor& Supervisor() const { return *frame->supervisor; }
    // The supervision's state machine under the window's adapter.
    midi_pedal::Supervisor& Core() const { return *Supervisor().supervisor; }
    // The unit's open device, once the requests made so far have been served.
    hid_device* Device() const
    {
        Supervisor().Worker().WaitUntilIdle();
        return Supervisor().Worker().Session().Device();
    }
    UnitSession& Session() const
    {
        Supervisor().Worker().WaitUntilIdle();
        return Supervisor().Worker().Session();
    }
    // Waits until every request to the unit has been served and its result handled.
    void WaitForUnit() const { Supervisor().WaitForResults(); }
    bool UnitBusy() const { return Supervisor().RequestsInFlight() > 0; }
    wxFileConfig& Config() const { return frame->settings->Store(); }
    wxPanel* MainPanel() const { return frame->mainPanel; }
    wxNotebook* Notebook() const { return frame->notebook; }
    wxPanel* Page(int s = 0) const { return frame->sensorPage->Page(s); }
    wxTextCtrl* LogText() const { return frame->logText; }
    wxSlider* Slider(int k, int s = 0) const { return frame->sensorPage->Slider(s, k); }
    wxButton* MakePermanentButton() const { return frame->makePermanentButton; }
    XYPlot* Plot() const { return frame->plot; }
    bool AlwaysOnTop() const { return frame->alwaysOnTop; }
    wxTimer& UploadTimer() const { return Supervisor().UploadTimer(); }
    wxTimer& PollTimer() const { return Supervisor().PollTimer(); }
    wxTimer& TrackTimer() const { return frame->curveView->TrackTimer(); }
    bool EditBurstOpen() const { return frame->edits->History().BurstOpen(); }
    // The handler whose timer ends a burst, for a test to see that timer fire.
    wxEvtHandler& EditEvents() const { return *frame->edits; }

    // The window's own steps, called directly.
    void UpdateCurves() const { frame->curveView->UpdateCurves(); }
    void TrackReading(int sensor, uint32_t reading) const { frame->curveView->TrackReading(sensor, reading); }

    // One complete connection attempt, waited for; true when a unit was opened and read back.
    bool ConnectController() const
    {
        Core().BeginConnection();
        WaitForUnit();
        return Supervisor().Connected();
    }

    // Sends the whole configuration of every active sensor, and waits for it.
    void UploadSettings() const
    {
        Supervisor().RequestUpload();
        WaitForUnit();
    }

    // A request run on the unit's worker and waited for, with its result handled.
    template <typename Run>
    void OnWorker(Run run) const
    {
        Supervisor().Request([run](UnitSession& session) -> UnitWorker::Continuation {
            run(session);
            return nullptr;
        });
        WaitForUnit();
    }

    // Control-change exchange (1000 ms reply timeout); throws Error.
    void SendControl(uint8_t status, uint8_t controller, uint8_t value) const
    {
        std::exception_ptr failure;
        OnWorker([&failure, status, controller, value](UnitSession& session) {
            try {
                session.SendControl(status, controller, value);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure)
            std::rethrow_exception(failure);
    }

    // Raw exchange (100 ms reply timeout); false on any failure.
    bool ExchangeReport(const OutputReport& report, InputReport& reply) const
    {
        bool ok = false;
        OnWorker([&ok, &reply, report](UnitSession& session) { ok = session.ExchangeReport(report, reply); });
        return ok;
    }

    // The list with the given sensor-0 identifier on sensor s's page.
    wxChoice* List(int sensor0Id, int s = 0) const
    {
        return dynamic_cast<wxChoice*>(frame->FindWindow(SensorControlId(sensor0Id, s)));
    }

    // Moves a slider as a user would: set the value, then deliver the slider notification.
    void DragSlider(int k, int value, int s = 0) const
    {
        wxSlider* slider = Slider(k, s);
        slider->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
        event.SetEventObject(slider);
        event.SetInt(value);
        slider->GetEventHandler()->ProcessEvent(event);
    }

    // Picks a list entry as a user would: set the selection, then deliver the selection event.
    void PickListEntry(int sensor0Id, int index, int s = 0) const
    {
        wxChoice* list = List(sensor0Id, s);
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->GetEventHandler()->ProcessEvent(event);
    }

    bool SavePresetTo(const wxString& path) const { return frame->presetCommands->SaveTo(path); }
    PresetsAtHand& Presets() const { return *frame->presetsAtHand; }

    // A menu item as the user finds it on opening its menu: label without mnemonic and
    // accelerator ("Undo Bending"), and whether it is enabled.
    wxString MenuLabel(int id) const
    {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        return item ? item->GetItemLabelText() : wxString();
    }
    bool MenuEnabled(int id) const
    {
        wxMenu* menu = nullptr;
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id, &menu);
        if (!item)
            return false;
        menu->UpdateUI(frame);
        return item->IsEnabled();
    }

    // Presses a button or menu command of the window, and waits for what it asked of the unit.
    void Command(wxEventType type, int id) const
    {
        wxCommandEvent event(type, id);
        wxWindow* source = frame->FindWindow(id);
        event.SetEventObject(source ? source : frame);
        frame->GetEventHandler()->ProcessEvent(event);
        WaitForUnit();
    }

    MidiMainFrame* frame;
};

}  // namespace midi_pedal
