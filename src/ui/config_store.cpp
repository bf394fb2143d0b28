// Opening the configuration store without boxes, long reads or a home folder.
#include "ui/config_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "config/config_text.h"

namespace {

constexpr char DAMAGED_SUFFIX[] = ".damaged";

enum class FileCheck { usable, missing, tooLarge, damaged };

// Read without waiting (a FIFO at the name must not stall the start) and never more than
// the limit allows.
FileCheck CheckFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileCheck::missing;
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
    constexpr long memoryOnly = wxCONFIG_USE_GLOBAL_FILE;
    constexpr long withUserFile = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;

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
    const FileCheck check = CheckFile(file.utf8_string());
    if (check == FileCheck::usable || check == FileCheck::missing)
        return withUserFile;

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
