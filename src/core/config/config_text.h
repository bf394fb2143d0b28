#pragma once
// Judging a configuration file before the toolkit's parser sees it: that parser reports
// every line it cannot read as an error of its own (a modal box before the window), and
// keeps what it could not read when it writes the file again.

#include <cstddef>
#include <string>

namespace midi_pedal {

// A configuration file is a handful of short entries; a larger one is not ours.
constexpr std::size_t CONFIG_FILE_LIMIT = 1024 * 1024;

// True when every line is blank, a comment, a "[group]" header (optionally followed by a
// comment) or a "key=value" entry with a key not seen before in its group, and the whole
// text is UTF-8 without NUL bytes: exactly what the toolkit's parser reads without a word.
bool IsWellFormedConfigText(const std::string& text);

}  // namespace midi_pedal
