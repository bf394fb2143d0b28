#pragma once
// Tests' view into the main window's private state.

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "controller/unit_session.h"
#include "plot/xyplot.h"
#include "ui/ids.h"
#include "ui/main_frame.h"

struct MainFrameProbe {
    explicit MainFrameProbe(MidiMainFrame* frame) : frame(frame) {}

    SensorSettings& Sensor(int s = 0) const { return frame->sensors[s]; }
    // The unit's open device, once the requests made so far have been served.
    hid_device* Device() const
    {
        frame->worker->WaitUntilIdle();
        return frame->worker->Session().Device();
    }
    UnitSession& Session() const
    {
        frame->worker->WaitUntilIdle();
        return frame->worker->Session();
    }
    // Waits until every request to the unit has been served and its result handled.
    void WaitForUnit() const { frame->WaitForUnit(); }
    bool UnitBusy() const { return frame->unitRequestsInFlight > 0; }
    wxFileConfig& Config() const { return frame->config; }
    wxPanel* MainPanel() const { return frame->mainPanel; }
    wxNotebook* Notebook() const { return frame->notebook; }
    wxPanel* Page(int s = 0) const { return frame->pages[s]; }
    wxTextCtrl* LogText() const { return frame->logText; }
    wxSlider* Slider(int k, int s = 0) const { return frame->sliders[s][k]; }
    wxButton* MakePermanentButton() const { return frame->makePermanentButton; }
    XYPlot* Plot() const { return frame->plot; }
    bool AlwaysOnTop() const { return frame->alwaysOnTop; }
    wxTimer& UploadTimer() const { return frame->uploadTimer; }
    wxTimer& PollTimer() const { return frame->pollTimer; }
    wxTimer& TrackTimer() const { return frame->trackTimer; }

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

    bool SavePresetTo(const wxString& path) const { return frame->SavePresetTo(path); }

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
        frame->WaitForUnit();
    }

    MidiMainFrame* frame;
};
