#pragma once
// brk-pedal's exit statuses, which scripts and hooks act on (listed in brk-pedal(1)).

namespace midi_pedal {

enum class ExitStatus : int {
    Success = 0,
    Failure = 1,        // talking to the unit or reading or writing a file failed
    Usage = 2,          // the command line was wrong, or it must name one of several units
    UnitInUse = 3,      // another program (the window, or another brk-pedal) has the unit
    NoUnit = 4,         // no unit is attached, or none with the serial number or path given
    PartlyApplied = 5,  // an upload broke off once it had begun: the unit runs part of it
};

inline int ExitCode(ExitStatus status)
{
    return static_cast<int>(status);
}

}  // namespace midi_pedal
