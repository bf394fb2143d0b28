#pragma once
// The activation token the desktop started this process with: on Wayland XDG_ACTIVATION_TOKEN,
// on X11 DESKTOP_STARTUP_ID. With it a window may take the focus and come to the front; a
// second start that hands over to the running instance passes it on, since the running
// window is the one that should come forward. The toolkit removes both variables from the
// environment when it starts, so the token is kept before it does.

#include <string>

namespace midi_pedal {

// Keeps the token of this process's environment (XDG_ACTIVATION_TOKEN first); one that is no
// token (see IsHandoffToken) is not kept. Call before the toolkit starts.
void KeepActivationToken();

// The token kept, or empty.
const std::string& StartupActivationToken();

}  // namespace midi_pedal
