#pragma once
// Fitting the sensor range to a pedal's real travel: the neutral configuration that makes
// a polled reading the pedal's raw position, and the Sensor Min/Max proposed from the
// readings taken at heel, at toe and during a sweep.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// The unit's 7-bit reading grid, 0..127.
constexpr int32_t READING_MAX = 127;

// Steps kept between the ends the pedal was seen to reach (jitter included) and the
// proposed range ends, so that a pedal at rest at either end reaches it every time.
constexpr int32_t CALIBRATION_MARGIN = 1;

// The record with the curve made neutral: the straight default curve over the full
// sensor and MIDI ranges, no attack or decay filter, its curve table and coefficients
// computed. The MIDI assignment is kept.
//
// Why a reading is then the raw position: with bending 127 the exponent is 1 and both
// curve segments are the diagonal, whatever the symmetry; Sensor and MIDI ranges of
// 0..254 quantise to the ends 0 and 1 of the 0..127 grid (floor(p / 254 * 127) / 127).
// So the curve point of input step i is y = i / 127 and its table entry is
// floor(y * 127 + 0.5) = i: the unit sends back the step the sensor reads.
SensorSettings NeutralSettings(const SensorSettings& user);

// The sensor parameter (0..254) whose range end falls on reading step r: a parameter p
// lands on step floor(p * 127 / 254) = floor(p / 2), so 2r is the one for r (2r + 1 lands
// there as well; the even one is proposed). Steps outside 0..127 are clamped.
int32_t SensorParameterForStep(int32_t step);

// What the readings of one calibration came to.
struct ReadingSpan {
    int32_t lowest = READING_MAX;
    int32_t highest = 0;
    bool empty = true;

    void Add(int32_t reading);
    int32_t Spread() const { return empty ? 0 : highest - lowest; }
};

struct CalibrationReadings {
    ReadingSpan heel;   // at rest, pedal fully up
    ReadingSpan toe;    // at rest, pedal fully down
    ReadingSpan sweep;  // through the whole travel
};

struct CalibrationProposal {
    int32_t sensorMin = 0;  // parameters, 0..254; sensorMin > sensorMax for a reversed pedal
    int32_t sensorMax = PARAMETER_MAX;
    bool reversed = false;  // the heel reads higher than the toe
    int32_t jitter = 0;     // the widest spread seen at rest, in steps
};

// The proposed range: the extremes of every reading, each pulled inwards by the jitter at
// rest and the margin, so that the heel's readings all fall at or beyond Sensor Min (output
// MIDI Min) and the toe's at or beyond Sensor Max (output MIDI Max). None when heel or toe
// was not read, or when the travel left inside is too short to be a pedal (heel and toe
// within the jitter of each other).
std::optional<CalibrationProposal> ProposeSensorRange(const CalibrationReadings& readings);

}  // namespace midi_pedal
