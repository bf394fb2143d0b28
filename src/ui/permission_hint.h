#pragma once
// The log line that follows a unit refusing to open for lack of permission. It names the
// installed README, whose "Permissions on Linux" section explains the udev rule;
// BRK_README_PATH is that file's full path under the install prefix (cmake/install.cmake).

constexpr const char* PERMISSION_HINT = "Permission denied: see \"Permissions on Linux\" in " BRK_README_PATH;
