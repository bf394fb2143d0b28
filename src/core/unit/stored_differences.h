#pragma once
// What the unit reported as stored against what was sent to it, in the window's words,
// for the check that follows "Make permanent".

#include <string>
#include <vector>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// One text per stored field that differs, "Bending 250 was stored as 200", in the order
// of SettingTexts; empty when the unit stored what it was sent. The derived curve and
// coefficients are not compared: the read-back does not report them.
std::vector<std::string> StoredDifferences(const SensorSettings& sent, const SensorSettings& stored);

// One line for every active sensor together, "Stored settings differ: Bending 250 was
// stored as 200, MIDI Channel 5 was stored as 1"; empty when nothing differs.
std::string StoredDifferencesLine(const SensorArray& sent, const SensorArray& stored);

}  // namespace midi_pedal
