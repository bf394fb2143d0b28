#pragma once
// Choosing among attached units: how each is named in the choice dialog, and the
// dialog itself (how a choice is remembered: core/unit/unit_keys.h).

#include <optional>
#include <string>
#include <vector>

#include "core/unit/unit_info.h"

class wxWindow;

namespace midi_pedal {

// The dialog's entry for each unit: its product string, and where two would read alike
// (the same product string, or none), its serial number ("Brannick MIDI Pedal (serial
// 0042)") or, without one, its path.
std::vector<std::string> UnitLabels(const std::vector<UnitInfo>& units);

// Asks which unit to use; nothing when the user cancels.
std::optional<std::size_t> AskForUnit(wxWindow* parent, const std::vector<UnitInfo>& units);

}  // namespace midi_pedal
