#include "core/presets/set_list.h"

#include <cstdlib>

#include "core/presets/preset_file.h"
#include "core/presets/preset_folder.h"

namespace {

constexpr const char* BLANKS = " \t\r";

std::string Trimmed(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(BLANKS);
    if (first == std::string::npos)
        return "";
    return line.substr(first, line.find_last_not_of(BLANKS) - first + 1);
}

}  // namespace

std::vector<std::string> ParseSetList(const std::string& text)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        if (!line.empty() && line.front() != '#')
            entries.push_back(line);
        start = end + 1;
    }
    return entries;
}

std::string SetListEntryPath(const std::string& entry, const std::string& presetFolder)
{
    if (!entry.empty() && entry.front() == '/')
        return entry;
    return presetFolder + "/" + entry;
}

std::string SetListEntryFor(const std::string& presetPath, const std::string& presetFolder)
{
    const std::string prefix = presetFolder + "/";
    if (!presetFolder.empty() && presetPath.size() > prefix.size() && presetPath.compare(0, prefix.size(), prefix) == 0)
        return presetPath.substr(prefix.size());
    return presetPath;
}

std::string PresetDisplayName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string SetListStatus(std::size_t index, std::size_t count, const std::string& entry)
{
    return std::to_string(index + 1) + "/" + std::to_string(count) + " " + PresetDisplayName(entry);
}

std::optional<std::size_t> StepThroughSetList(std::size_t count, std::optional<std::size_t> position,
                                              SetListStep step)
{
    if (count == 0)
        return std::nullopt;
    if (!position || *position >= count)
        return std::size_t{0};
    if (step == SetListStep::next)
        return *position + 1 < count ? std::optional<std::size_t>(*position + 1) : std::nullopt;
    return *position > 0 ? std::optional<std::size_t>(*position - 1) : std::nullopt;
}

std::string SetListPositionText(std::size_t index, const std::string& entry)
{
    return std::to_string(index + 1) + "\n" + entry + "\n";
}

std::optional<std::size_t> SetListPositionIn(const std::vector<std::string>& entries, const std::string& positionText)
{
    const std::size_t newline = positionText.find('\n');
    if (newline == std::string::npos)
        return std::nullopt;
    const std::string number = positionText.substr(0, newline);
    std::string entry = positionText.substr(newline + 1);
    if (!entry.empty() && entry.back() == '\n')
        entry.pop_back();
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos ||
        entry.empty())
        return std::nullopt;
    const std::size_t at = std::stoul(number);
    if (at >= 1 && at <= entries.size() && entries[at - 1] == entry)
        return at - 1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry)
            return i;
    return std::nullopt;
}

std::string UserSetListFile()
{
    const std::string folder = UserDataFolder();
    return folder.empty() ? "" : folder + "/" + SET_LIST_FILE_NAME;
}

std::string UserSetListPositionFile()
{
    const std::string folder = UserStateFolder();
    return folder.empty() ? "" : folder + "/" + SET_LIST_POSITION_FILE_NAME;
}

std::string ReadSmallTextFile(const std::string& path)
{
    const PresetFileBytes file = ReadPresetFileBytes(path);
    if (file.status != PresetReadStatus::ok)
        return "";
    return std::string(file.bytes.begin(), file.bytes.end());
}
