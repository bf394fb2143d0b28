#pragma once
// The curve plot as a screen reader reads it: named "Response curve", shown as an image,
// described by the curve in words and, while the unit reports, by the pedal's live position.
// The description is handed over at most a few times a second and only when its words
// change, so that a screen reader following it is not flooded by the 20 readings a second.

#include <chrono>
#include <string>

#include <wx/timer.h>

#include "core/unit/sensor_settings.h"
#include "core/curve/tracking.h"

class wxWindow;

namespace midi_pedal {

// Shortest time between two descriptions handed to the screen reader.
constexpr int PLOT_DESCRIPTION_INTERVAL_MS = 250;

class PlotDescription final {
public:
    explicit PlotDescription(wxWindow* plot);

    PlotDescription(const PlotDescription&) = delete;
    PlotDescription& operator=(const PlotDescription&) = delete;

    // The curves were computed anew (their tables are up to date).
    void CurvesChanged(const SensorArray& values);
    // A reading from the unit placed the live marker: the position is told as the marker
    // shows it (the input step it stands on, the output sent) until the marker's time passes
    // without another reading.
    void PedalAt(const MarkerPlacement& marker, uint32_t reading);

private:
    wxString Text() const;
    // Hands the current text over now, or once the interval since the last one has passed.
    void Publish();
    void HandOver();

    wxWindow* plot;
    std::string curveWords;
    std::string positionWords;  // empty while the unit does not report
    wxString handedOver;
    std::chrono::steady_clock::time_point handedOverAt{};
    wxTimer intervalTimer;  // runs while a change waits for the interval to pass
    wxTimer positionTimer;  // forgets the position when readings stop
};

}  // namespace midi_pedal
