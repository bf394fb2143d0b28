#pragma once
// The preset library: the presets lying in the user's presets folder (preset_folder.h), as
// the window lists them for loading with a click or a number key.

#include <cstddef>
#include <string>
#include <vector>

namespace midi_pedal {

// More would make a menu no one can read; the rest stay reachable through the file chooser.
constexpr std::size_t PRESET_LIBRARY_LIMIT = 200;

// Whether a file name asks for the JSON form: it ends in ".json", in any letter case.
bool IsJsonPresetName(const std::string& path);

// Whether a file name is a preset's: ".mxs" or ".json", in any letter case.
bool HasPresetExtension(const std::string& name);

// The names (not paths) of the presets in `folder`: regular files, or links to them, with a
// preset's extension and not hidden (no leading "."), sorted without regard to letter case,
// at most PRESET_LIBRARY_LIMIT. Empty when the folder is missing or cannot be read.
std::vector<std::string> ListPresetFiles(const std::string& folder);

}  // namespace midi_pedal
