/*
 * Copies the first environment variable that passes IsHandoffToken into a function-local static,
 * so StartupActivationToken still returns it after the variable is gone from the environment.
 */
#include "core/handoff/activation_token.h"

#include <cstdlib>

#include "core/handoff/handoff_protocol.h"

namespace midi_pedal {

namespace {

std::string& Kept()
{
    static std::string token;
    return token;
}

}  // namespace

void KeepActivationToken()
{
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        if (value && IsHandoffToken(value)) {
            Kept() = value;
            return;
        }
    }
}

const std::string& StartupActivationToken() { return Kept(); }

}  // namespace midi_pedal
