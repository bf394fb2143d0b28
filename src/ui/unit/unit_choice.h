#pragma once
// Choosing among attached units: how each is named in the choice dialog, how the
// choice is remembered, and the dialog itself.

#include <optional>
#include <string>
#include <vector>

#include "core/unit/unit_info.h"

class wxWindow;


// What identifies a unit across plugging and restarts: its serial number, or its path
// when it reports none.
std::string UnitKey(const UnitInfo& unit);

// The attached set, in a form that compares equal for the same units in any order.
std::vector<std::string> UnitSetKey(const std::vector<UnitInfo>& units);

// The unit with this key, if attached.
std::optional<std::size_t> FindUnit(const std::vector<UnitInfo>& units, const std::string& key);

// The dialog's entry for each unit: its product string, and where two would read alike
// (the same product string, or none), its serial number ("Brannick MIDI Pedal (serial
// 0042)") or, without one, its path.
std::vector<std::string> UnitLabels(const std::vector<UnitInfo>& units);

// Asks which unit to use; nothing when the user cancels.
std::optional<std::size_t> AskForUnit(wxWindow* parent, const std::vector<UnitInfo>& units);
