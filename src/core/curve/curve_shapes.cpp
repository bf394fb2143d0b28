/*
 * Looks curve shapes up in CURVE_SHAPES and copies a shape's values into a parameter set. Only the
 * given key is lowered, so a table key with a capital would never be found. The
 * SensitivityParameters overload passes its array to the other one.
 */
#include "core/curve/curve_shapes.h"

#include <algorithm>
#include <cctype>

namespace midi_pedal {

std::optional<NamedCurveShape> FindCurveShape(const std::string& key)
{
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedCurveShape& shape : CURVE_SHAPES)
        if (lower == shape.key)
            return shape;
    return std::nullopt;
}

std::string CurveShapeKeys()
{
    std::string keys;
    // The separator goes before every key but the first, when keys is still empty.
    for (const NamedCurveShape& shape : CURVE_SHAPES)
        keys += (keys.empty() ? "" : ", ") + std::string(shape.key);
    return keys;
}

void ApplyCurveShape(const NamedCurveShape& shape, std::array<int32_t, PARAMETER_COUNT>& parameters)
{
    parameters[PARAM_BENDING] = shape.bending;
    parameters[PARAM_SYMMETRY] = shape.symmetry;
    parameters[PARAM_MIDI_MIN] = shape.midiMin;
    parameters[PARAM_MIDI_MAX] = shape.midiMax;
}

void ApplyCurveShape(const NamedCurveShape& shape, SensitivityParameters& parameters)
{
    ApplyCurveShape(shape, parameters.values);
}

}  // namespace midi_pedal
