#pragma once
// Runs another program to its end, without a shell, and tells how it ended.

#include <string>
#include <vector>

namespace midi_pedal {

// Runs `arguments` (the program, found on PATH, then its arguments) with this process's
// standard streams and environment, and waits for it. Returns its exit status, 128 + n
// after signal n, or 127 when it could not be started (as a shell says).
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace midi_pedal
