#pragma once
// How the window tells attached units apart across plugging and restarts: the key a choice
// is remembered by, and the attached set a declined choice is not asked about again.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/unit/unit_info.h"

namespace midi_pedal {

// What identifies a unit across plugging and restarts: its serial number, or its path
// when it reports none.
std::string UnitKey(const UnitInfo& unit);

// The attached set, in a form that compares equal for the same units in any order.
std::vector<std::string> UnitSetKey(const std::vector<UnitInfo>& units);

// The unit with this key, if attached.
std::optional<std::size_t> FindUnit(const std::vector<UnitInfo>& units, const std::string& key);

}  // namespace midi_pedal
