#pragma once
// The per-user configuration store: its file found, checked and, when unusable, set aside
// before the toolkit's file configuration reads it, and written back as a preset is.

#include <string>

#include <wx/fileconf.h>

namespace midi_pedal {

// Prepares the per-user file under the XDG configuration folder and returns the style for
// the window's configuration store. Nothing here may show a box: the window does not exist
// yet. A damaged or oversized file is renamed to "<file>.damaged" and the defaults are used;
// with no folder for the file (no HOME, or one that cannot be created) or a file that cannot
// be read, the settings live in memory only. Either way one line reaches the log pane once
// the window is up. The machine-wide file is never read: the program has no machine-wide
// settings, and an unchecked file would reach the toolkit's parser, whose complaints are
// boxes before the window.
long PrepareUserConfigFile();

// The toolkit's file configuration (its parser, groups and entries) whose file is written
// by the preset writer (core/presets/atomic_file.h) instead of the toolkit's own, which deletes
// and renames without flushing and replaces a symbolic link by a plain file: here the new
// text is flushed to disk and renamed over the file a link names, in one step, or, in a
// folder that takes no new files, rewritten in place; a failure keeps the old file. Nothing
// is written while the text is what the file already holds.
class ConfigStore final : public wxFileConfig {
public:
    // As wxFileConfig's, which reads a global file when the style asks for one or when its
    // name is given; the window gives neither (PrepareUserConfigFile).
    ConfigStore(const wxString& appName, const wxString& vendorName, const wxString& localFilename,
                const wxString& globalFilename, long style);
    ~ConfigStore() override;

    // Writes the file when its text changed; false, with one log line giving the system's
    // reason, when that failed.
    bool Flush(bool currentOnly = false) override;

private:
    enum class Report { logFailure, quiet };
    bool WriteIfChanged(Report report);
    std::string Text();  // the file's text as the store holds it now

    std::string path;       // empty: kept in memory only
    std::string savedText;  // what the file holds, as last read or written
};

}  // namespace midi_pedal
