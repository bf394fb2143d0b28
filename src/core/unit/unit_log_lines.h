#pragma once
// The one way the unit's supervision turns a failed exchange into a log line, in the
// user's language.

#include <exception>
#include <string>

namespace midi_pedal {

// An exchange with the unit failed: `failure` says how ("Error communicating with
// controller: ...").
std::string ControllerErrorLine(const std::string& failure);

// What a failure thrown by an exchange says: its message, or "unknown error" when it has none.
std::string FailureText(const std::exception_ptr& failure);

}  // namespace midi_pedal
