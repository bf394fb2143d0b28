#pragma once
// What the desktop lets a window do, and the GTK calls for it that the toolkit does not offer.
// On Wayland a client cannot place its window, keep it above others or take the focus by
// itself: the compositor decides, and brings a window forward only with an activation token.

#include <string>

class wxTopLevelWindow;

// Whether the toolkit runs as a native Wayland client (GDK's Wayland backend).
bool OnWayland();

// Hands GTK the activation token another start of the program was given, so that the next
// Raise() of `window` asks the compositor (Wayland's xdg-activation) or the window manager
// (the startup notification's id on X11) to bring it forward. Nothing when GTK lacks the call.
void UseActivationToken(wxTopLevelWindow& window, const std::string& token);
