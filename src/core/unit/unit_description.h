#pragma once
// What the USB descriptors tell of one attached unit: what enumeration lists (path,
// product, serial) and, for a bug report, its maker and USB ids.

#include <cstdint>
#include <string>
#include <vector>

#include "core/unit/unit_info.h"

namespace midi_pedal {

struct UnitDescription {
    UnitInfo unit;
    std::string maker;  // USB manufacturer string as narrow text; empty when the unit reports none
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// A USB id as lsusb and the udev rule spell it: four lower-case hex digits ("1209").
std::string UsbIdText(uint16_t id);

}  // namespace midi_pedal
