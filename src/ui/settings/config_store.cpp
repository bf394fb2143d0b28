// Opening the configuration store without boxes, long reads or a home folder, and writing
// its file atomically.
#include "ui/settings/config_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "core/config/config_text.h"
#include "core/presets/atomic_file.h"

namespace midi_pedal {

namespace {

constexpr char DAMAGED_SUFFIX[] = ".damaged";

enum class FileCheck { usable, missing, unreadable, tooLarge, damaged };

// Read without waiting (a FIFO at the name must not stall the start) and never more than
// the limit allows. `errorCode` tells why an unreadable file could not be opened.
FileCheck CheckFile(const std::string& path, int& errorCode)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        errorCode = errno;
        return errno == ENOENT ? FileCheck::missing : FileCheck::unreadable;
    }
    struct stat info {};
    FileCheck result = FileCheck::damaged;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<std::size_t>(info.st_size) > CONFIG_FILE_LIMIT) {
            result = FileCheck::tooLarge;
        } else {
            std::string text(CONFIG_FILE_LIMIT + 1, '\0');
            std::size_t filled = 0;
            ssize_t n = 0;
            while (filled < text.size() && (n = read(fd, &text[filled], text.size() - filled)) > 0)
                filled += static_cast<std::size_t>(n);
            text.resize(filled);
            if (n >= 0)
                result = filled > CONFIG_FILE_LIMIT     ? FileCheck::tooLarge
                         : IsWellFormedConfigText(text) ? FileCheck::usable
                                                        : FileCheck::damaged;
        }
    }
    close(fd);
    return result;
}

// After the window's constructor, whose log pane is not there while the store opens.
void LogOnceTheWindowIsUp(const wxString& line)
{
    if (wxTheApp)
        wxTheApp->CallAfter([line] { wxLogMessage("%s", line); });
}

// The folder the toolkit will take for the file, or empty when there is none to trust:
// without HOME (or with a relative one) the toolkit would fall back to "/".
wxString ConfigFolder()
{
    wxString folder;
    if (wxGetEnv("XDG_CONFIG_HOME", &folder) && wxFileName(folder).IsAbsolute())
        return wxStandardPaths::Get().GetUserConfigDir();
    wxString home;
    if (wxGetEnv("HOME", &home) && wxFileName(home).IsAbsolute())
        return wxStandardPaths::Get().GetUserConfigDir();
    return wxString();
}

}  // namespace

long PrepareUserConfigFile()
{
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    constexpr long memoryOnly = 0;
    constexpr long withUserFile = wxCONFIG_USE_LOCAL_FILE;

    const wxString folder = ConfigFolder();
    if (folder.empty()) {
        LogOnceTheWindowIsUp(_("No home folder: settings are not kept"));
        return memoryOnly;
    }
    {
        // The folder may not exist yet on a fresh account; the store would then fail to save.
        wxLogNull quiet;
        if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL)) {
            LogOnceTheWindowIsUp(wxString::Format(_("Cannot create %s: settings are not kept"), folder));
            return memoryOnly;
        }
    }

    const wxString file = wxFileConfig::GetLocalFileName(wxTheApp ? wxTheApp->GetAppName() : wxString(),
                                                         wxCONFIG_USE_LOCAL_FILE);
    int errorCode = 0;
    const FileCheck check = CheckFile(file.utf8_string(), errorCode);
    if (check == FileCheck::usable || check == FileCheck::missing)
        return withUserFile;
    if (check == FileCheck::unreadable) {
        // Left alone: the user may mean it (a link to a folder not mounted yet); writing a new
        // file over it would lose whatever is behind it.
        // TRANSLATORS: the configuration file and the system's reason.
        LogOnceTheWindowIsUp(wxString::Format(_("Configuration file %s cannot be read (%s): settings are not kept"),
                                              file, wxString::FromUTF8(std::strerror(errorCode))));
        return memoryOnly;
    }

    // Set aside, not deleted: the user may want it back; the next write starts afresh.
    const wxString aside = file + DAMAGED_SUFFIX;
    const bool tooLarge = check == FileCheck::tooLarge;
    if (std::rename(file.utf8_str(), aside.utf8_str()) != 0) {
        LogOnceTheWindowIsUp(wxString::Format(
            tooLarge ? _("Configuration file %s is larger than 1 MB: using the defaults, settings are not kept")
                     : _("Configuration file %s is damaged: using the defaults, settings are not kept"),
            file));
        return memoryOnly;
    }
    // TRANSLATORS: the configuration file, and the name it was set aside under.
    LogOnceTheWindowIsUp(wxString::Format(
        tooLarge ? _("Configuration file %s is larger than 1 MB: using the defaults (the file is kept as %s)")
                 : _("Configuration file %s is damaged: using the defaults (the file is kept as %s)"),
        file, aside));
    return withUserFile;
}

namespace {

// Why a save failed, in the words the window uses for a preset.
wxString SaveFailureReason(const wxString& path, const FileSaveResult& result)
{
    switch (result.status) {
    case FileSaveStatus::readOnly:
        return wxString::Format(_("%s is read-only"), path);
    case FileSaveStatus::notRegular:
        return wxString::Format(_("%s is not a regular file"), path);
    case FileSaveStatus::saved:
    case FileSaveStatus::failed:
        break;
    }
    return wxString::FromUTF8(std::strerror(result.errorCode));
}

}  // namespace

ConfigStore::ConfigStore(const wxString& appName, const wxString& vendorName, const wxString& localFilename,
                         const wxString& globalFilename, long style)
    : wxFileConfig(appName, vendorName, localFilename, globalFilename, style, wxConvAuto())
{
    // The toolkit's destructor would write the file its own way.
    DisableAutoSave();
    if (style & wxCONFIG_USE_LOCAL_FILE) {
        wxFileName name(localFilename.empty() ? GetLocalFileName(GetAppName(), style) : localFilename);
        name.MakeAbsolute();
        path = name.GetFullPath().utf8_string();
    }
    savedText = Text();
}

ConfigStore::~ConfigStore()
{
    // The log pane may be gone by now; a failure keeps the old file either way.
    WriteIfChanged(Report::quiet);
}

bool ConfigStore::Flush(bool) { return WriteIfChanged(Report::logFailure); }

bool ConfigStore::WriteIfChanged(Report report)
{
    if (path.empty())
        return true;
    const std::string text = Text();
    if (text == savedText)
        return true;
    const FileSaveResult result = SaveFileContents(path, std::vector<uint8_t>(text.begin(), text.end()));
    if (result.status != FileSaveStatus::saved) {
        if (report == Report::logFailure)
            // TRANSLATORS: the configuration file and why it could not be written.
            wxLogMessage(_("Settings not saved in %s: %s"), wxString::FromUTF8(path),
                         SaveFailureReason(wxString::FromUTF8(path), result));
        return false;
    }
    savedText = text;
    return true;
}

std::string ConfigStore::Text()
{
    wxMemoryOutputStream out;
    Save(out, wxConvUTF8);
    std::string text(out.GetSize(), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}

}  // namespace midi_pedal
