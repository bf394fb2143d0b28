#pragma once
// The calibration dialog: leads the user through heel down, toe down and a sweep of the
// pedal, shows the live position with the ends found and the jitter at rest, and proposes
// Sensor Min and Sensor Max. It only collects readings and shows them; the window feeds it
// the polled readings and owns what is uploaded before and after.

#include <deque>
#include <optional>

#include <wx/dialog.h>

#include "core/curve/calibration.h"
#include "ui/frame/ids.h"

class wxButton;
class wxGauge;
class wxStaticText;

namespace midi_pedal {

// Identifiers of the dialog's own controls (tests find them by these).
enum CalibrationControlId : int {
    ID_CALIBRATION_NEXT = ID_FIRST_CALIBRATION_CONTROL,
    ID_CALIBRATION_HEADING,
    ID_CALIBRATION_POSITION,
    ID_CALIBRATION_VALUES,
};
static_assert(static_cast<int>(ID_CALIBRATION_VALUES) <= static_cast<int>(ID_LAST_CALIBRATION_CONTROL),
              "the calibration dialog's range is full");

class CalibrationDialog final : public wxDialog {
public:
    enum class Step { HeelDown, ToeDown, Sweep, Result };

    explicit CalibrationDialog(wxWindow* parent);

    // One polled reading of the pedal, in the neutral configuration: its raw step, 0..127.
    void AddReading(int reading);

    Step CurrentStep() const { return step; }
    // The proposed range, once the result step is reached with a usable one.
    const std::optional<CalibrationProposal>& Proposal() const { return proposal; }

private:
    void OnNext(wxCommandEvent& event);
    void ShowStep();
    void ShowValues();

    Step step = Step::HeelDown;
    CalibrationReadings readings;
    // The latest readings of the current step: a pedal held still is judged by these, not
    // by the movement on the way to the position.
    std::deque<int> recent;
    std::optional<int> position;
    std::optional<CalibrationProposal> proposal;

    wxStaticText* heading = nullptr;
    wxStaticText* instructions = nullptr;
    wxGauge* positionBar = nullptr;
    wxStaticText* values = nullptr;
    wxButton* nextButton = nullptr;
    wxButton* applyButton = nullptr;
};

}  // namespace midi_pedal
