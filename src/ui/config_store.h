#pragma once
// The per-user configuration store's file: found, checked and, when unusable, set aside
// before the toolkit's file configuration reads it.

// Prepares the per-user file under the XDG configuration folder and returns the style for
// the window's wxFileConfig. Nothing here may show a box: the window does not exist yet.
// A damaged or oversized file is renamed to "<file>.damaged" and the defaults are used;
// with no folder for the file (no HOME, or one that cannot be created) the settings live
// in memory only. Either way one line reaches the log pane once the window is up.
long PrepareUserConfigFile();
