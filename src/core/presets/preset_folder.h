#pragma once
// The folder that holds the user's presets when they have not picked one yet: the first
// file chooser opens there, and the preset library lists it. It lies under the user's data
// directory, never in the working directory (a start from a terminal would otherwise offer
// whatever folder the terminal was in).

#include <string>

namespace midi_pedal {

// "<data home>/brk-midi-pedal/presets", where the data home is XDG_DATA_HOME when it is an
// absolute path and "<home>/.local/share" otherwise. Empty when neither gives an absolute
// path: there is then no folder to trust.
std::string PresetFolderFor(const std::string& xdgDataHome, const std::string& home);

// PresetFolderFor this process's environment.
std::string UserPresetFolder();

// "<data home>/brk-midi-pedal", by the same rules: the presets folder and the set list
// (core/presets/set_list.h) lie in it. Empty when there is no absolute path to be had.
std::string DataFolderFor(const std::string& xdgDataHome, const std::string& home);
std::string UserDataFolder();

// "<state home>/brk-midi-pedal", where the state home is XDG_STATE_HOME when it is an
// absolute path and "<home>/.local/state" otherwise: what the programs remember of their
// own use (the set list's position). Empty when there is no absolute path to be had.
std::string StateFolderFor(const std::string& xdgStateHome, const std::string& home);
std::string UserStateFolder();

// Creates `folder` and its missing parents (mode 0755 as the umask allows). True when it is
// a directory afterwards; otherwise `reason` holds the system's reason.
bool EnsureFolder(const std::string& folder, std::string& reason);

}  // namespace midi_pedal
