#pragma once
// Writing the program's udev rule file into a rules folder, as root does it: the folder
// must be root's alone (a folder others may write to could swap the file under us), and
// the file is replaced in one step so that udev never reads half a rule.

#include <string>

namespace midi_pedal {

// Replaces `folder`/`name` with `text` (mode 0644): a temporary file beside it, flushed to
// the disk and renamed over it; a symbolic link in its place is replaced, not followed.
// False with `error` set when the folder is not a folder that only this user may write
// to, or when writing fails; nothing is left behind then.
bool WriteRuleFile(const std::string& folder, const std::string& name, const std::string& text, std::string& error);

}  // namespace midi_pedal
