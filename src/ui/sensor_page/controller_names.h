#pragma once
// Names of the MIDI controller numbers that have one, as shown in the "MIDI CC" list.

#include <array>

#include "core/util/translation.h"

namespace midi_pedal {

struct ControllerName {
    int number;
    const char* name;  // marked for the catalogs, translated where it is shown
};

constexpr std::array<ControllerName, 41> CONTROLLER_NAMES = {{
    {0, N_("Bank Select")},
    {1, N_("Modulation Wheel")},
    {2, N_("Breath Controller")},
    {3, N_("Foot Controller")},
    {5, N_("Portamento Time")},
    {7, N_("Channel Volume")},
    {8, N_("Balance")},
    {10, N_("Pan")},
    {11, N_("Expression")},
    {12, N_("Effect Control 1")},
    {13, N_("Effect Control 2")},
    {16, N_("General Purpose 1")},
    {17, N_("General Purpose 2")},
    {18, N_("General Purpose 3")},
    {19, N_("General Purpose 4")},
    {64, N_("Sustain On/Off")},
    {65, N_("Portamento On/Off")},
    {66, N_("Sostenuto On/Off")},
    {67, N_("Soft On/Off")},
    {68, N_("Legato On/Off")},
    {69, N_("Hold 2 On/Off")},
    {70, N_("Sound Controller 1")},
    {71, N_("Sound Controller 2")},
    {72, N_("Sound Controller 3")},
    {73, N_("Sound Controller 4")},
    {74, N_("Sound Controller 5")},
    {75, N_("Sound Controller 6")},
    {76, N_("Sound Controller 7")},
    {77, N_("Sound Controller 8")},
    {78, N_("Sound Controller 9")},
    {79, N_("Sound Controller 10")},
    {80, N_("General Purpose 5")},
    {81, N_("General Purpose 6")},
    {82, N_("General Purpose 7")},
    {83, N_("General Purpose 8")},
    {84, N_("Portamento Control")},
    {91, N_("Effects 1 Depth")},
    {92, N_("Effects 2 Depth")},
    {93, N_("Effects 3 Depth")},
    {94, N_("Effects 4 Depth")},
    {95, N_("Effects 5 Depth")},
}};

// The name of controller number n, or nullptr when it has none.
constexpr const char* ControllerNameOf(int n)
{
    for (const auto& entry : CONTROLLER_NAMES)
        if (entry.number == n)
            return entry.name;
    return nullptr;
}

// The list entry's spaces between the number and its bracketed name, so that the names
// line up: "7    [Channel Volume]", "11  [Expression]".
constexpr const char* ControllerNamePadding(int n) { return n < 10 ? "    " : "  "; }

}  // namespace midi_pedal
