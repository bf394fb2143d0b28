// Keys of attached units. See unit_keys.h.
#include "core/unit/unit_keys.h"

#include <algorithm>

namespace midi_pedal {

// Turns a unit's serial number and path into strings to compare by; the "serial:" prefix keeps
// serial number X apart from path X.
std::string UnitKey(const UnitInfo& unit) { return unit.serial.empty() ? unit.path : "serial:" + unit.serial; }

std::vector<std::string> UnitSetKey(const std::vector<UnitInfo>& units)
{
    std::vector<std::string> keys;
    for (const UnitInfo& unit : units)
        keys.push_back(unit.path + '\n' + unit.serial);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<std::size_t> FindUnit(const std::vector<UnitInfo>& units, const std::string& key)
{
    // An empty key would match a unit that reports neither serial number nor path.
    if (key.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (UnitKey(units[i]) == key)
            return i;
    return std::nullopt;
}

}  // namespace midi_pedal
