/*
 * Finds the preset files of one folder and tells presets, and JSON ones among them, by the end of
 * their names. The tests work on a lowered copy, while the listing returns names as spelled on
 * disk. Each call scans the folder anew.
 */
#include "core/presets/preset_library.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace midi_pedal {

namespace {

std::string Lower(std::string text)
{
    // The unsigned char matters: std::tolower is undefined for the negative values a plain char
    // can give for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool IsJsonPresetName(const std::string& path) { return EndsWith(Lower(path), ".json"); }

bool HasPresetExtension(const std::string& name)
{
    const std::string lower = Lower(name);
    return EndsWith(lower, ".mxs") || EndsWith(lower, ".json");
}

std::vector<std::string> ListPresetFiles(const std::string& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || !HasPresetExtension(name))
            continue;
        // A link counts as what it points at; a FIFO or folder with a preset's name does not.
        struct stat status {};
        if (::stat((folder + "/" + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        names.push_back(name);
    }
    // Names differing only in case fall back to byte order, so the result doesn't depend on
    // readdir's order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    // Cut after sorting, so the first names in order are the ones kept.
    if (names.size() > PRESET_LIBRARY_LIMIT)
        names.resize(PRESET_LIBRARY_LIMIT);
    return names;
}

}  // namespace midi_pedal
