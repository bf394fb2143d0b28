// The sensor pages: their controls, showing the edit state's values and reporting changes,
// and the help on them.
#include "ui/sensor_page/sensor_page.h"

#include <algorithm>
#include <functional>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "core/curve/parameter_meaning.h"
#include "ui/editing/edit_state.h"
#include "ui/sensor_page/control_help.h"
#include "ui/sensor_page/controller_names.h"
#include "ui/sensor_page/drop_down.h"
#include "ui/frame/frame_tables.h"
#include "ui/frame/ids.h"
#include "ui/sensor_page/midi_validator.h"
#include "ui/frame/wheel_scrolls_column.h"

namespace midi_pedal {

namespace {

const wxSize CONTROL_SIZE(CONTROL_WIDTH, -1);

constexpr int LIST_IDS[] = {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY};

wxArrayString ChannelEntries()
{
    wxArrayString entries;
    for (int n = 1; n <= MIDI_CHANNEL_COUNT; ++n)
        entries.Add(wxString::Format("%d", n));
    return entries;
}

wxArrayString ControllerEntries()
{
    wxArrayString entries;
    for (int n = 0; n < MIDI_CONTROLLER_COUNT; ++n) {
        wxString entry = wxString::Format("%d", n);
        if (const char* name = ControllerNameOf(n))
            entry += ControllerNamePadding(n) + ("[" + wxGetTranslation(name) + "]");
        entries.Add(entry);
    }
    return entries;
}

template <std::size_t N>
wxArrayString Entries(const std::array<const char*, N>& labels)
{
    wxArrayString entries;
    for (const char* label : labels)
        entries.Add(wxGetTranslation(label));
    return entries;
}

// Moves a slider with the notification a drag gives, so that an upload follows as after
// any edit.
void MoveSlider(wxSlider* slider, int value)
{
    value = std::clamp(value, slider->GetMin(), slider->GetMax());
    if (value == slider->GetValue())
        return;
    slider->SetValue(value);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    moved.SetInt(value);
    slider->HandleWindowEvent(moved);
}

// Up and Page Up increase a slider's value and Down and Page Down decrease it, as Right
// and Left do and as GTK's own sliders have it; the toolkit's horizontal slider on GTK moves
// the other way on the vertical keys. The value changes with the slider notification a
// drag gives, so an upload follows like after any edit.
void OnSliderKey(wxSlider* slider, wxKeyEvent& event)
{
    int step = 0;
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP: step = slider->GetLineSize(); break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: step = -slider->GetLineSize(); break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: step = slider->GetPageSize(); break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: step = -slider->GetPageSize(); break;
    default: break;
    }
    if (step == 0 || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    MoveSlider(slider, slider->GetValue() + step);
}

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

constexpr SensorField LIST_FIELDS[] = {SensorField::midiChannel, SensorField::midiMessage, SensorField::midiCC,
                                       SensorField::jackPolarity};

// The sensor and field of a list's identifier; false for another control.
bool ListOf(int id, int& sensor, SensorField& field)
{
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        switch (id - SENSOR_ID_STRIDE * s) {
        case ID_MIDI_CHANNEL: field = SensorField::midiChannel; break;
        case ID_MIDI_MESSAGE: field = SensorField::midiMessage; break;
        case ID_MIDI_CC: field = SensorField::midiCC; break;
        case ID_JACK_POLARITY: field = SensorField::jackPolarity; break;
        default: continue;
        }
        sensor = s;
        return true;
    }
    return false;
}

// The list's entry at `index`, or the number where the list has no such entry.
wxString EntryText(const wxItemContainer& list, int index)
{
    if (index >= 0 && static_cast<unsigned>(index) < list.GetCount())
        return list.GetString(static_cast<unsigned>(index));
    return wxString::Format("%d", index);
}

}  // namespace

SensorPage::SensorPage(wxNotebook* notebook, const EditState& edits, ShowStatus showStatus,
                       ReportChange reportChange)
    : notebook(notebook), edits(edits), values(edits.Values()), showStatus(std::move(showStatus)),
      reportChange(std::move(reportChange)), statusTimer(this, ID_STATUS_TIMER)
{
    Bind(wxEVT_TIMER, &SensorPage::OnStatusTimer, this, ID_STATUS_TIMER);
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        pages[s] = new wxPanel(notebook, wxID_ANY);
        notebook->AddPage(pages[s], wxGetTranslation(SENSOR_NAMES[s]), false, s);
        // The page's controls are its own to hear: their changes leave it as reports.
        pages[s]->Bind(wxEVT_SLIDER, &SensorPage::OnSliderMoved, this);
        pages[s]->Bind(wxEVT_CHOICE, &SensorPage::OnListChosen, this);
    }
    for (int s = 0; s < SENSOR_COUNT; ++s)
        Build(s);
    LetTheWheelScrollTheColumn(notebook);
    // The number fields are hidden until View > Show values: the first frame has no use for
    // them, and GTK's spin buttons are the page's costliest controls to create. Built from the
    // event loop, once the window is on the screen, unless they are asked for before.
    CallAfter([this] { BuildNumberFields(); });
}

void SensorPage::BuildNumberFields()
{
    if (numberFieldsBuilt)
        return;
    numberFieldsBuilt = true;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        for (int k = 0; k < PARAMETER_COUNT; ++k) {
            wxSlider* slider = sliders[s][k];
            // Created hidden: the page keeps its layout until they are shown.
            auto* field = new wxSpinCtrl();
            field->Hide();
            field->Create(pages[s], SensorControlId(ID_FIRST_NUMBER_FIELD, s) + k, wxEmptyString, wxDefaultPosition,
                          wxDefaultSize, wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, ShownMinimum(k), ShownMaximum(k),
                          ShownValue(k, slider->GetValue()));
            field->SetName(wxGetTranslation(PARAMETER_LABELS[k]));
            // Beside its slider in the tab order, as if created with it.
            field->MoveAfterInTabOrder(slider);
            const auto typed = [slider, field, k](wxCommandEvent&) {
                // Only a number that shows differently moves the slider: a position between two
                // shown numbers stays where the drag left it.
                if (field->GetValue() != ShownValue(k, slider->GetValue()))
                    MoveSlider(slider, PositionFor(k, field->GetValue()));
            };
            field->Bind(wxEVT_SPINCTRL, typed);
            field->Bind(wxEVT_TEXT_ENTER, typed);
            grids[s]->Add(field, wxGBPosition(k, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxLEFT, SPACER / 2);
            numberFields[s][k] = field;
        }
    }
}

bool SensorPage::SliderOf(int id, int& sensor, int& parameter)
{
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const int k = id - SensorControlId(ID_FIRST_SLIDER, s);
        if (k >= 0 && k < PARAMETER_COUNT) {
            sensor = s;
            parameter = k;
            return true;
        }
    }
    return false;
}

void SensorPage::Build(int s)
{
    wxPanel* page = pages[s];
    auto* grid = new wxGridBagSizer(0, 0);
    grid->SetEmptyCellSize(wxSize(SPACER, SPACER));

    // Each label is created before its control, so that the tab order follows the rows.
    auto addRow = [&](int row, const wxString& label, const std::function<wxWindow*()>& makeControl) {
        // A gap after the label: the longest one (in German, in French) would touch its control.
        grid->Add(new wxStaticText(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0),
                  wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxRIGHT, SPACER);
        grid->Add(makeControl(), wxGBPosition(row, 1), wxDefaultSpan, 0);
    };

    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        addRow(k, wxGetTranslation(PARAMETER_PAGE_LABELS[k]), [&] {
            wxSlider* slider = new wxSlider(page, SensorControlId(ID_FIRST_SLIDER, s) + k,
                                            values[s].parameters[k], 0, PARAMETER_MAX, wxDefaultPosition,
                                            CONTROL_SIZE, wxSL_HORIZONTAL);
            slider->Bind(wxEVT_KEY_DOWN, [slider](wxKeyEvent& event) { OnSliderKey(slider, event); });
            return sliders[s][k] = slider;
        });
    }
    grids[s] = grid;

    grid->Add(new wxButton(page, SensorControlId(ID_RESET_SENSITIVITY, s), _("&Reset sensitivity"),
                           wxDefaultPosition, CONTROL_SIZE),
              wxGBPosition(9, 0), wxGBSpan(1, 2), wxEXPAND);

    auto list = [&](int id, const wxArrayString& entries, const wxValidator& validator) {
        return [&, id, entries]() -> wxWindow* {
            // GTK's drop-down: one Tab stop, nothing that looks editable.
            return CreateDropDown(page, SensorControlId(id, s), CONTROL_SIZE, entries, validator);
        };
    };
    ListFields& record = listFields[s];
    const wxMidiValidator channel(&record[SensorField::midiChannel], &values),
        message(&record[SensorField::midiMessage], &values), cc(&record[SensorField::midiCC], &values);
    const ListIndexValidator polarity(&record[SensorField::jackPolarity]);
    addRow(11, wxGetTranslation(MIDI_CHANNEL_PAGE_LABEL), list(ID_MIDI_CHANNEL, ChannelEntries(), channel));
    addRow(12, wxGetTranslation(MIDI_MESSAGE_PAGE_LABEL), list(ID_MIDI_MESSAGE, Entries(MESSAGE_LABELS), message));
    addRow(13, wxGetTranslation(MIDI_CC_PAGE_LABEL), list(ID_MIDI_CC, ControllerEntries(), cc));
    addRow(14, wxGetTranslation(JACK_POLARITY_PAGE_LABEL), list(ID_JACK_POLARITY, Entries(JACK_POLARITY_LABELS), polarity));

    // The CC list offers a choice only where a controller number is sent.
    if (wxWindow* ccList = page->FindWindow(SensorControlId(ID_MIDI_CC, s)))
        ccList->Bind(wxEVT_UPDATE_UI, [this, s](wxUpdateUIEvent& event) {
            event.Enable(values[s].active && values[s].midiMessage == 0);
        });

    page->SetSizerAndFit(grid);
}

std::array<SensitivityParameters, SENSOR_COUNT> SensorPage::SliderPositions() const
{
    std::array<SensitivityParameters, SENSOR_COUNT> positions{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            positions[s][k] = sliders[s][k]->GetValue();
    return positions;
}

int SensorPage::SelectedSensor() const
{
    const int selected = notebook->GetSelection();
    return selected >= 0 && selected < SENSOR_COUNT ? selected : 0;
}

void SensorPage::ShowValues()
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            sliders[s][k]->SetValue(values[s].parameters[k]);
    ShowListValues();
}

void SensorPage::ShowListValues()
{
    for (int s = 0; s < SENSOR_COUNT; ++s)
        for (const SensorField f : LIST_FIELDS)
            listFields[s][f] = FieldOf(values[s], f);
    for (wxPanel* page : pages)
        page->TransferDataToWindow();
}

void SensorPage::EnableControls(bool enabled)
{
    for (wxPanel* page : pages)
        page->Enable(enabled);
}

bool SensorPage::TakeListChoices()
{
    // A list without a choice leaves its field as the values have it.
    for (int s = 0; s < SENSOR_COUNT; ++s)
        for (const SensorField f : LIST_FIELDS)
            listFields[s][f] = FieldOf(values[s], f);
    for (wxPanel* page : pages) {
        if (!page->Validate() || !page->TransferDataFromWindow()) {
            ShowListValues();
            return false;
        }
    }
    return true;
}

void SensorPage::OnSliderMoved(wxCommandEvent& event)
{
    int s = 0;
    int k = 0;
    if (!SliderOf(event.GetId(), s, k) || !sliders[s][k]) {
        event.Skip();
        return;
    }
    ShowSliderStatus(event.GetId());
    reportChange({{s, ParameterField(k), sliders[s][k]->GetValue()}});
}

void SensorPage::OnListChosen(wxCommandEvent& event)
{
    int s = 0;
    SensorField field{};
    if (!ListOf(event.GetId(), s, field)) {
        event.Skip();
        return;
    }
    // Every list is taken, as the page shows it; the chosen one is reported even when its
    // value stays: choosing is an edit, uploaded as one.
    if (TakeListChoices()) {
        std::vector<FieldChange> changes;
        for (int t = 0; t < SENSOR_COUNT; ++t)
            for (const SensorField f : LIST_FIELDS)
                if ((t != s || f != field) && listFields[t][f] != FieldOf(values[t], f))
                    changes.push_back({t, f, listFields[t][f]});
        changes.push_back({s, field, listFields[s][field]});
        reportChange(changes);
    }
    RefreshHelp(edits.StoredInUnit());  // the entry the list shows now, taken or put back
}

void SensorPage::RefreshHelp(const std::optional<SensorArray>& storedValues)
{
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        // A control whose value the unit does not store says what it stores.
        const SensorSettings* stored = storedValues && values[s].active ? &(*storedValues)[s] : nullptr;
        for (int k = 0; k < PARAMETER_COUNT; ++k) {
            if (!sliders[s][k])
                continue;
            const int value = sliders[s][k]->GetValue();
            if (numberFields[s][k] && numberFields[s][k]->GetValue() != ShownValue(k, value))
                numberFields[s][k]->SetValue(ShownValue(k, value));
            wxString text = SliderToolTip(k, value);
            if (stored && stored->parameters[k] != value)
                text += "\n" + StoredInUnitLine(ParameterValueText(k, stored->parameters[k]));
            SetToolTipText(sliders[s][k], text);
        }
        // Found as the common base of the list controls, whichever kind they are.
        for (const int id : LIST_IDS) {
            wxWindow* window = pages[s]->FindWindow(SensorControlId(id, s));
            auto* list = dynamic_cast<wxItemContainer*>(window);
            if (!list)
                continue;
            wxString text = ListToolTip(id, list->GetStringSelection());
            if (stored && ListField(*stored, id) != ListField(values[s], id))
                text += "\n" + StoredInUnitLine(EntryText(*list, ListField(*stored, id)));
            SetToolTipText(window, text);
        }
    }
}

void SensorPage::ShowSliderStatus(int sliderId)
{
    int s = 0;
    int k = 0;
    if (!SliderOf(sliderId, s, k) || !sliders[s][k])
        return;
    showStatus(SliderStatusText(k, sliders[s][k]->GetValue()));
    statusTimer.StartOnce(SLIDER_STATUS_MS);  // two seconds after the last movement
}

void SensorPage::OnStatusTimer(wxTimerEvent&) { showStatus(wxEmptyString); }

void SensorPage::ShowNumberFields(bool shown)
{
    // Hidden they are already: the page is laid out without them.
    if (shown == numberFieldsShown)
        return;
    numberFieldsShown = shown;
    BuildNumberFields();
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        for (wxSpinCtrl* field : numberFields[s])
            if (field)
                field->Show(shown);
        pages[s]->Layout();
        pages[s]->Fit();
    }
}

}  // namespace midi_pedal
