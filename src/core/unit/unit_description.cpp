// USB ids as text.
#include "core/unit/unit_description.h"

#include <cstdio>

namespace midi_pedal {

std::string UsbIdText(uint16_t id)
{
    char text[5];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id));
    return text;
}

}  // namespace midi_pedal
