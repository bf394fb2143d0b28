#pragma once
// USB identity of the pedal controller unit: the one place that names it.
// Enumeration filters on these, the virtual pedal unit enumerates with them and
// the udev rule is generated from them.

#include <cstdint>

namespace midi_pedal {

constexpr uint16_t CONTROLLER_VENDOR_ID = 0x1209;
constexpr uint16_t CONTROLLER_PRODUCT_ID = 0x0001;

}  // namespace midi_pedal
