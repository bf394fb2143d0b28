// Log lines of the unit's supervision. See unit_log_lines.h.
#include "core/unit/unit_log_lines.h"

#include "core/util/translation.h"

namespace midi_pedal {

// Puts failures into words: one function extracts an exception's message, the other wraps such
// text in a translated line.
std::string ControllerErrorLine(const std::string& failure)
{
    return FormatText(Translate("Error communicating with controller: %s"), failure.c_str());
}

std::string FailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // An empty message falls through to the fallback, as does a thrown non-std::exception.
        if (*e.what())
            return e.what();
    } catch (...) {
    }
    return Translate("unknown error");
}

}  // namespace midi_pedal
