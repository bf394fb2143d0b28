// Prints the unit's USB vendor and product ids as the program compiles them,
// as two lower-case four-digit hex numbers, for the installation checks.
#include <cstdio>

#include "core/unit/usb_ids.h"

using namespace midi_pedal;

int main()
{
    std::printf("%04x %04x\n", static_cast<unsigned>(CONTROLLER_VENDOR_ID),
                static_cast<unsigned>(CONTROLLER_PRODUCT_ID));
    return 0;
}
