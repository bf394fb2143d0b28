#include "ui/dialogs/calibration_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/translation.h>

#include "core/unit/sensor_settings.h"
#include "core/curve/parameter_meaning.h"
#include "ui/gtk/gtk_platform.h"

namespace midi_pedal {

namespace {

// Readings at rest that judge a held position: half a second of polls.
constexpr std::size_t REST_READINGS = 10;
constexpr int TEXT_WRAP_WIDTH = 420;
constexpr int BORDER = 10;
// Between the figures of the values line.
constexpr char VALUES_GAP[] = "    ";

wxString StepHeading(CalibrationDialog::Step step)
{
    switch (step) {
    case CalibrationDialog::Step::HeelDown:
        return _("Step 1 of 4: Heel down");
    case CalibrationDialog::Step::ToeDown:
        return _("Step 2 of 4: Toe down");
    case CalibrationDialog::Step::Sweep:
        return _("Step 3 of 4: Sweep");
    case CalibrationDialog::Step::Result:
        return _("Step 4 of 4: Result");
    }
    return {};
}

wxString StepInstructions(CalibrationDialog::Step step)
{
    switch (step) {
    case CalibrationDialog::Step::HeelDown:
        return _("Rest your foot on the pedal with the pedal fully up (heel down). Keep it still, "
                 "then press Next.");
    case CalibrationDialog::Step::ToeDown:
        return _("Now press the pedal fully down (toe down). Keep it still, then press Next.");
    case CalibrationDialog::Step::Sweep:
        return _("Move the pedal slowly through its whole travel, all the way up and all the way down, "
                 "a few times. The bar follows the pedal and the lowest and highest positions found are "
                 "shown below it. Press Next when done.");
    case CalibrationDialog::Step::Result:
        break;
    }
    return {};
}

}  // namespace

CalibrationDialog::CalibrationDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Calibrate pedal"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // GTK reports the toolkit's dialogs as frames: a screen reader announces this one as a dialog.
    SetAccessibleRole(this, AccessibleRole::Dialog);
    auto* column = new wxBoxSizer(wxVERTICAL);
    heading = new wxStaticText(this, ID_CALIBRATION_HEADING, StepHeading(step));
    heading->SetFont(heading->GetFont().Bold());
    instructions = new wxStaticText(this, wxID_ANY, wxEmptyString);
    positionBar = new wxGauge(this, ID_CALIBRATION_POSITION, READING_MAX, wxDefaultPosition,
                              wxSize(TEXT_WRAP_WIDTH, -1), wxGA_HORIZONTAL | wxGA_SMOOTH);
    // A screen reader presents the bar's value as the pedal moves, under this name.
    SetAccessibleName(positionBar, _("Pedal position"));
    values = new wxStaticText(this, ID_CALIBRATION_VALUES, wxEmptyString);

    column->Add(heading, 0, wxALL, BORDER);
    column->Add(instructions, 0, wxLEFT | wxRIGHT, BORDER);
    column->AddSpacer(BORDER);
    column->Add(positionBar, 0, wxLEFT | wxRIGHT | wxEXPAND, BORDER);
    column->Add(values, 0, wxALL, BORDER);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // The toolkit's own label (and translation) for Cancel.
    buttons->Add(new wxButton(this, wxID_CANCEL, wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS)), 0, wxRIGHT, BORDER);
    nextButton = new wxButton(this, ID_CALIBRATION_NEXT, _("&Next"));
    buttons->Add(nextButton, 0);
    applyButton = new wxButton(this, wxID_APPLY, _("&Apply"));
    buttons->Add(applyButton, 0);
    column->Add(buttons, 0, wxALL | wxEXPAND, BORDER);

    SetSizer(column);
    Bind(wxEVT_BUTTON, &CalibrationDialog::OnNext, this, ID_CALIBRATION_NEXT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_APPLY); }, wxID_APPLY);
    // GTK gives a new dialog's focus to its first button, Cancel: Enter must go on instead.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        CallAfter([this] {
            if (wxWindow* primary = GetDefaultItem())
                primary->SetFocus();
        });
    });
    ShowStep();
}

void CalibrationDialog::AddReading(int reading)
{
    position = std::clamp(reading, 0, READING_MAX);
    recent.push_back(*position);
    if (recent.size() > REST_READINGS)
        recent.pop_front();
    if (step == Step::Sweep)
        readings.sweep.Add(*position);
    ShowValues();
}

void CalibrationDialog::OnNext(wxCommandEvent&)
{
    if (recent.empty())
        return;  // no reading of this step yet: the values line says it is waiting
    ReadingSpan rest;
    for (const int r : recent)
        rest.Add(r);
    switch (step) {
    case Step::HeelDown:
        readings.heel = rest;
        step = Step::ToeDown;
        break;
    case Step::ToeDown:
        readings.toe = rest;
        step = Step::Sweep;
        break;
    case Step::Sweep:
        proposal = ProposeSensorRange(readings);
        step = Step::Result;
        break;
    case Step::Result:
        return;
    }
    recent.clear();
    ShowStep();
}

void CalibrationDialog::ShowStep()
{
    heading->SetLabel(StepHeading(step));
    wxString text = StepInstructions(step);
    if (step == Step::Result) {
        if (proposal) {
            text = wxString::Format(_("Proposed Sensor Min: %d, Sensor Max: %d. Both lie a little inside the ends "
                                      "your pedal reached, so that fully up and fully down are reached every time."),
                                    ShownValue(PARAM_SENSOR_MIN, proposal->sensorMin),
                                    ShownValue(PARAM_SENSOR_MAX, proposal->sensorMax));
            if (proposal->reversed)
                text += "\n\n" + _("Your pedal runs backwards: heel down reads higher than toe down. Sensor Min is "
                                   "therefore above Sensor Max, which turns the pedal's direction around.");
            text += "\n\n" + _("Apply sets the two sliders; Cancel leaves everything as it was.");
        } else {
            text = _("The pedal did not travel far enough to be calibrated. Press Cancel and try again, "
                     "with the pedal fully up for step 1 and fully down for step 2.");
        }
    }
    instructions->SetLabel(text);
    instructions->Wrap(TEXT_WRAP_WIDTH);

    const bool result = step == Step::Result;
    nextButton->Show(!result);
    applyButton->Show(result);
    applyButton->Enable(result && proposal.has_value());
    // Enter goes on to the next step, and applies at the end; with nothing to apply it cancels.
    wxWindow* primary = result && !proposal ? FindWindow(wxID_CANCEL) : result ? applyButton : nextButton;
    SetDefaultItem(primary);
    // The focus stays on Next from step to step, so a screen reader announces nothing new: the
    // step and what to do are the focused button's description, read as it changes.
    SetAccessibleDescription(primary, StepHeading(step) + ". " + text);
    primary->SetFocus();
    ShowValues();
    Layout();
    Fit();
}

void CalibrationDialog::ShowValues()
{
    if (position)
        positionBar->SetValue(*position);
    wxString text = position ? wxString::Format(_("Position: %d"), *position) : _("Waiting for the pedal...");
    if (!readings.sweep.empty)
        text += VALUES_GAP + wxString::Format(_("Lowest: %d"), readings.sweep.lowest) + VALUES_GAP +
                wxString::Format(_("Highest: %d"), readings.sweep.highest);
    if (!readings.heel.empty)
        text += VALUES_GAP + wxString::Format(_("Jitter at rest: %d"), std::max(readings.heel.Spread(),
                                                                               readings.toe.empty ? 0 : readings.toe.Spread()));
    if (values->GetLabel() != text)
        values->SetLabel(text);
}

}  // namespace midi_pedal
