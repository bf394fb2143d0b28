#pragma once
// A subcommand that cannot go on: the one line for standard error and the exit status.
// Thrown from deep inside a subcommand, caught once in main.

#include <stdexcept>
#include <string>

#include "cli/exit_status.h"

namespace midi_pedal {

class CommandFailure final : public std::runtime_error {
public:
    CommandFailure(ExitStatus status, const std::string& message) : std::runtime_error(message), status(status) {}

    ExitStatus Status() const { return status; }

private:
    ExitStatus status;
};

}  // namespace midi_pedal
