#pragma once
// What a unit runs after an upload that broke off once it had begun: the reports that went
// out took effect, the rest did not, and it keeps that mix until it is switched off.

#include <string>

#include "core/unit/sensor_settings.h"
#include "core/unit/unit_session.h"

namespace midi_pedal {

// Whether the upload got further than the start of the configuration, which changes nothing
// the unit runs: then the unit runs part of what was sent.
bool UploadChangedTheUnit(const UnitSession::UploadProgress& progress);

// "<unit> now runs part of this preset (new: curve, filters; partly new: MIDI settings; as
// before: parameters) until it is switched off; brk-pedal apply --stored sends it its stored
// settings again". Each part is new when all its reports were written, partly new when some
// were (the last one written may or may not have taken), as before when none was.
std::string PartlyAppliedLine(const std::string& unitName, const SensorArray& sent,
                              const UnitSession::UploadProgress& progress);

}  // namespace midi_pedal
