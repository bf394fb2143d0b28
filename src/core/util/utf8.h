#pragma once
// UTF-8 validity, for text that arrives from outside (files, other processes).

#include <string>

namespace midi_pedal {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above
// U+10FFFF) and holds no NUL byte.
bool IsValidUtf8(const std::string& text);

}  // namespace midi_pedal
