// The configuration file's grammar, as the toolkit's file configuration reads it.
#include "core/config/config_text.h"

#include <set>
#include <utility>

#include "core/util/utf8.h"

namespace midi_pedal {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsCommentStart(char c) { return c == '#' || c == ';'; }

std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// "[name]" and an optional comment; the name in `group`.
bool ReadGroupHeader(const std::string& line, std::string& group)
{
    // Starts at 1 because the caller has already seen the opening bracket.
    std::size_t end = 1;
    while (end < line.size() && line[end] != ']') {
        // A backslash takes the next character with it, so in "[a\]b]" the name runs to the second
        // bracket. A backslash at the end of the line pushes the index past the size, which is why
        // the check below uses >=.
        if (line[end] == '\\')
            ++end;
        ++end;
    }
    if (end >= line.size())
        return false;
    group = line.substr(1, end - 1);
    for (std::size_t i = end + 1; i < line.size(); ++i) {
        if (IsCommentStart(line[i]))
            break;
        if (!IsBlank(line[i]))
            return false;
    }
    return true;
}

// "key = value"; the key in `key`.
bool ReadEntry(const std::string& line, std::string& key)
{
    // Finds the first unescaped equals sign: "a\=b = 1" gives the key "a\=b", with its backslash
    // kept. What follows the sign is not examined.
    std::size_t end = 0;
    while (end < line.size() && line[end] != '=') {
        if (line[end] == '\\')
            ++end;
        ++end;
    }
    if (end >= line.size())
        return false;
    key = Trimmed(line.substr(0, end));
    return !key.empty();
}

}  // namespace

bool IsWellFormedConfigText(const std::string& text)
{
    // The size is tested first, so an oversized text is refused without being scanned for UTF-8.
    if (text.size() > CONFIG_FILE_LIMIT || !IsValidUtf8(text))
        return false;
    std::string group;
    std::set<std::pair<std::string, std::string>> keys;
    std::size_t start = 0;
    // Each pass moves start past one line break, and the last sets it to size + 1, which ends the
    // loop. A "\r\n" pair yields an extra empty line, which is skipped like any blank one.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        std::size_t first = 0;
        while (first < raw.size() && IsBlank(raw[first]))
            ++first;
        const std::string line = raw.substr(first);
        if (line.empty() || IsCommentStart(line.front()))
            continue;
        if (line.front() == '[') {
            if (!ReadGroupHeader(line, group))
                return false;
            continue;
        }
        std::string key;
        // The set refuses a pair it already holds, so a key may recur in another group but not in
        // its own, even when the group's header appears a second time.
        if (!ReadEntry(line, key) || !keys.emplace(group, key).second)
            return false;
    }
    return true;
}

}  // namespace midi_pedal
