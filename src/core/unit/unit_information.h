#pragma once
// The text of a report on the attached units, for a bug report: each unit's product,
// maker, serial number, USB ids and device path, whether it runs the settings it stores,
// and which program version wrote the report. Plain text, in the user's language.

#include <optional>
#include <string>
#include <vector>

#include "core/unit/unit_description.h"

namespace midi_pedal {

// One attached unit as the report shows it.
struct UnitReportEntry {
    UnitDescription description;
    bool connected = false;          // the unit the program has open
    std::optional<bool> runsStored;  // known for the connected unit only
};

// `program` is the first line ("Kelvora version 1.2"); a blank line parts it and each unit.
std::string UnitInformationText(const std::string& program, const std::vector<UnitReportEntry>& units);

}  // namespace midi_pedal
