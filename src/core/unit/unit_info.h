#pragma once
// One attached unit as enumeration lists it.

#include <string>

namespace midi_pedal {

struct UnitInfo {
    std::string path;     // what is opened
    std::string product;  // USB product string as narrow text; empty when the unit reports none
    std::string serial;   // USB serial number as narrow text; empty when the unit reports none
};

}  // namespace midi_pedal
