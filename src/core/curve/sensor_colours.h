#pragma once
// Pen colour of each sensor's curve, shared by the curve code and the window without the toolkit.

#include <array>
#include <cstdint>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

// One colour as red, green and blue bytes.
struct RgbColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr std::array<RgbColour, SENSOR_COUNT> SENSOR_COLOURS = {{
    {255, 0, 0},  // the pedal: pure red
}};

}  // namespace midi_pedal
