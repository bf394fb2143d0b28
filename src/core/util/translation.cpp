// The C library's gettext for the program's texts, and where its catalogs are.
#include "core/util/translation.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace midi_pedal {

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at position 0 is kept, so "/tool" gives "/", while "/opt/bin/tool" gives "/opt/bin".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The "Language:" field of a catalog's header entry (the translation of "").
std::string HeaderLanguage(const std::string& header)
{
    const std::string field = "Language:";
    std::size_t at = header.find(field);
    // The field counts only at the start of the header or of a line, so "X-Language:" is not taken
    // for it.
    if (at == std::string::npos || (at > 0 && header[at - 1] != '\n'))
        return {};
    at += field.size();
    const std::size_t end = header.find('\n', at);
    std::string language = header.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A value of blanks only becomes empty: npos erases it all here, and npos + 1 wraps to 0
    // below.
    language.erase(0, language.find_first_not_of(' '));
    language.erase(language.find_last_not_of(' ') + 1);
    return language;
}

}  // namespace

const char* Translate(const char* text)
{
    return dgettext(TEXT_DOMAIN, text);
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up `args`, so the writing call needs its own copy, taken beforehand.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // Zero or a negative length (a formatting error) leaves the text empty; "%d" with 42 measures
    // 2 and takes a buffer of 3, for the NUL.
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

std::string CatalogDirectory(const std::string& executable)
{
    const std::string bin = FolderOf(executable);
    const std::string installed = bin + "/../share/locale";
    if (IsDirectory(installed))
        return installed;
    // Returned without checking that it exists; with no catalog there, gettext gives back each
    // text unchanged.
    return bin + "/locale";
}

std::string ExecutablePath()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    // readlink writes no NUL, so the length it returns ends the string.
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void UseUserLocale(const std::string& catalogDirectory)
{
    std::setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which would otherwise set the numeric form from the environment
    // again.
    std::setlocale(LC_NUMERIC, "C");
    bindtextdomain(TEXT_DOMAIN, catalogDirectory.c_str());
}

std::string CatalogLanguage()
{
    // gettext answers "" with the header entry of the catalog it chose, which names its
    // language; without a catalog it returns "" itself.
    return HeaderLanguage(dgettext(TEXT_DOMAIN, ""));
}

}  // namespace midi_pedal
