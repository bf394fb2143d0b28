#pragma once
// The virtual unit's permanent store kept in a text file, so that it survives a
// restart of the program.

#include <string>

#include "virtual_pedal.h"

namespace midi_pedal {

namespace virtual_pedal {

// Reads a store file; false (and config untouched) when it is missing or unreadable.
bool LoadStoreFile(const std::string& path, UnitConfig& config);

// Writes the store file, creating its directory; replaces the old file only once the
// new one is complete.
bool SaveStoreFile(const std::string& path, const UnitConfig& config);

}  // namespace virtual_pedal

}  // namespace midi_pedal
