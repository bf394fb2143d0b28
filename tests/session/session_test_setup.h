#pragma once
// Where the session tests start from: a fresh virtual unit with its pedal unplugged, and
// settings to send it that are the factory's told apart by their Bending.

#include <cstdint>

#include "core/curve/curve.h"
#include "core/unit/commands.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

// Every sensor at its factory settings but for `bending`, with the curve derived from them.
inline SensorArray SettingsWithBending(int32_t bending)
{
    SensorArray sensors{};
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        sensors[s] = DefaultSensorSettings(s);
        sensors[s].parameters[PARAM_BENDING] = bending;
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeDerivedSettings(sensors[s], x, y);
    }
    return sensors;
}

// The virtual units cleared and one added, its pedal unplugged; its number.
inline int FreshUnitWithoutPedal()
{
    virtual_pedal::Reset();
    const int unit = virtual_pedal::AddUnit();
    virtual_pedal::SetPedalPresent(unit, false);
    return unit;
}
