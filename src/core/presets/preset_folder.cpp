#include "core/presets/preset_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace midi_pedal {

namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsDirectory(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// "<base>/brk-midi-pedal" under an XDG base directory, or under its default below the home.
std::string ProgramFolderUnder(const std::string& xdgValue, const std::string& home, const char* defaultBelowHome)
{
    // The XDG rules say a relative value is invalid and must be ignored.
    std::string base;
    if (IsAbsolute(xdgValue))
        base = xdgValue;
    else if (IsAbsolute(home))
        base = home + defaultBelowHome;
    else
        return "";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/brk-midi-pedal";
}

}  // namespace

std::string DataFolderFor(const std::string& xdgDataHome, const std::string& home)
{
    return ProgramFolderUnder(xdgDataHome, home, "/.local/share");
}

std::string UserDataFolder() { return DataFolderFor(Environment("XDG_DATA_HOME"), Environment("HOME")); }

std::string StateFolderFor(const std::string& xdgStateHome, const std::string& home)
{
    return ProgramFolderUnder(xdgStateHome, home, "/.local/state");
}

std::string UserStateFolder() { return StateFolderFor(Environment("XDG_STATE_HOME"), Environment("HOME")); }

std::string PresetFolderFor(const std::string& xdgDataHome, const std::string& home)
{
    const std::string data = DataFolderFor(xdgDataHome, home);
    return data.empty() ? "" : data + "/presets";
}

std::string UserPresetFolder() { return PresetFolderFor(Environment("XDG_DATA_HOME"), Environment("HOME")); }

bool EnsureFolder(const std::string& folder, std::string& reason)
{
    if (folder.empty()) {
        reason = "no folder";
        return false;
    }
    // Each parent in turn, as `mkdir -p` does; a part that exists as something else than a
    // directory ends the walk with the system's reason at the final check.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        reason = std::strerror(errno);
        return false;
    }
    if (!IsDirectory(folder)) {
        reason = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

}  // namespace midi_pedal
