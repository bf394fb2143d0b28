#pragma once
// Names of the MIDI controller numbers that have one, as shown in the "MIDI CC" list.

#include <array>

struct ControllerName {
    int number;
    const char* suffix;  // follows the number directly; padded to line the names up
};

constexpr std::array<ControllerName, 41> CONTROLLER_NAMES = {{
    {0, "    [Bank Select]"},
    {1, "    [Modulation Wheel]"},
    {2, "    [Breath Controller]"},
    {3, "    [Foot Controller]"},
    {5, "    [Portamento Time]"},
    {7, "    [Channel Volume]"},
    {8, "    [Balance]"},
    {10, "  [Pan]"},
    {11, "  [Expression]"},
    {12, "  [Effect Control 1]"},
    {13, "  [Effect Control 2]"},
    {16, "  [General Purpose 1]"},
    {17, "  [General Purpose 2]"},
    {18, "  [General Purpose 3]"},
    {19, "  [General Purpose 4]"},
    {64, "  [Sustain On/Off]"},
    {65, "  [Portamento On/Off]"},
    {66, "  [Sostenuto On/Off]"},
    {67, "  [Soft On/Off]"},
    {68, "  [Legato On/Off]"},
    {69, "  [Hold 2 On/Off]"},
    {70, "  [Sound Controller 1]"},
    {71, "  [Sound Controller 2]"},
    {72, "  [Sound Controller 3]"},
    {73, "  [Sound Controller 4]"},
    {74, "  [Sound Controller 5]"},
    {75, "  [Sound Controller 6]"},
    {76, "  [Sound Controller 7]"},
    {77, "  [Sound Controller 8]"},
    {78, "  [Sound Controller 9]"},
    {79, "  [Sound Controller 10]"},
    {80, "  [General Purpose 5]"},
    {81, "  [General Purpose 6]"},
    {82, "  [General Purpose 7]"},
    {83, "  [General Purpose 8]"},
    {84, "  [Portamento Control]"},
    {91, "  [Effects 1 Depth]"},
    {92, "  [Effects 2 Depth]"},
    {93, "  [Effects 3 Depth]"},
    {94, "  [Effects 4 Depth]"},
    {95, "  [Effects 5 Depth]"},
}};

// The suffix of controller number n, or "" when it has no name.
constexpr const char* ControllerSuffix(int n)
{
    for (const auto& entry : CONTROLLER_NAMES)
        if (entry.number == n)
            return entry.suffix;
    return "";
}
