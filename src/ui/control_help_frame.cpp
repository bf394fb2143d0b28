// The window's side of the help on its controls: tooltips kept current with the values,
// and the value of a slider being moved in the status bar.
#include <wx/ctrlsub.h>
#include <wx/slider.h>

#include <vector>

#include "plot/xyplot.h"

#include "ui/control_help.h"
#include "ui/ids.h"
#include "ui/main_frame.h"

namespace {

constexpr int LIST_IDS[] = {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY};

// The values labelled on both axes of the plot, on the unit's 0..127 scale.
constexpr int TICK_LABEL_STEPS[] = {0, 32, 64, 96, 127};

// Setting a tooltip's text anew rebuilds it in GTK: only when it changed.
void SetToolTipText(wxWindow* window, const wxString& text)
{
    if (window && window->GetToolTipText() != text)
        window->SetToolTip(text);
}

// The record's field a list shows, by the list's sensor-0 identifier; each is the entry's index.
int ListField(const SensorSettings& record, int sensor0Id)
{
    switch (sensor0Id) {
    case ID_MIDI_CHANNEL: return record.midiChannel;
    case ID_MIDI_MESSAGE: return record.midiMessage;
    case ID_MIDI_CC: return record.midiCC;
    case ID_JACK_POLARITY: return record.jackPolarity;
    default: return 0;
    }
}

// The list's entry at `index`, or the number where the list has no such entry.
wxString EntryText(const wxItemContainer& list, int index)
{
    if (index >= 0 && static_cast<unsigned>(index) < list.GetCount())
        return list.GetString(static_cast<unsigned>(index));
    return wxString::Format("%d", index);
}

}  // namespace

void MidiMainFrame::RefreshControlHelp()
{
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        // A control whose value the unit does not store says what it stores.
        const SensorSettings* stored = storedInUnit && sensors[s].active ? &(*storedInUnit)[s] : nullptr;
        for (int k = 0; k < PARAMETER_COUNT; ++k) {
            if (!sliders[s][k])
                continue;
            const int value = sliders[s][k]->GetValue();
            wxString text = SliderToolTip(k, value);
            if (stored && stored->parameters[k] != value)
                text += "\n" + StoredInUnitLine(wxString::Format("%d", stored->parameters[k]));
            SetToolTipText(sliders[s][k], text);
        }
        // Found as the common base of the list controls, whichever kind they are.
        for (const int id : LIST_IDS) {
            wxWindow* window = FindWindow(SensorControlId(id, s));
            auto* list = dynamic_cast<wxItemContainer*>(window);
            if (!list)
                continue;
            wxString text = ListToolTip(id, list->GetStringSelection());
            if (stored && ListField(*stored, id) != ListField(sensors[s], id))
                text += "\n" + StoredInUnitLine(EntryText(*list, ListField(*stored, id)));
            SetToolTipText(window, text);
        }
    }
}

void MidiMainFrame::ShowSliderStatus(int sliderId)
{
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const int k = sliderId - SensorControlId(ID_FIRST_SLIDER, s);
        if (k < 0 || k >= PARAMETER_COUNT || !sliders[s][k])
            continue;
        SetStatusText(SliderStatusText(k, sliders[s][k]->GetValue()), 0);
        if (statusTimer.GetOwner() != this)  // a timer built without an owner notifies itself
            statusTimer.SetOwner(this, ID_STATUS_TIMER);
        statusTimer.StartOnce(SLIDER_STATUS_MS);  // two seconds after the last movement
        return;
    }
}

void MidiMainFrame::OnStatusTimer(wxTimerEvent&)
{
    SetStatusText(wxEmptyString, 0);
}

void MidiMainFrame::ApplyShowValues()
{
    std::vector<XYPlot::TickLabel> labels;
    if (showValues)
        for (const int step : TICK_LABEL_STEPS)
            labels.push_back({static_cast<float>(step) / (CURVE_POINTS - 1), wxString::Format("%d", step)});
    plot->SetTickLabels(labels, labels);
    if (!showValues)
        for (int s = 0; s < SENSOR_COUNT; ++s)
            plot->SetMarkerText(s, wxEmptyString);
}

void MidiMainFrame::OnToggleShowValues(wxCommandEvent&)
{
    showValues = !showValues;
    config.Write(SHOW_VALUES_KEY, showValues);
    config.Flush();
    ApplyShowValues();
}

void MidiMainFrame::OnUpdateShowValues(wxUpdateUIEvent& event) { event.Check(showValues); }
