#pragma once
// Log lines about the unit that several parts of the window write, in the user's language
// (the supervision's own, a failed exchange's among them: core/unit/unit_log_lines.h).

#include <vector>

#include <wx/string.h>
#include <wx/translation.h>

#include "core/unit/setting_ranges.h"

namespace midi_pedal {

// After a unit refused to open for lack of permission. It names the installed README, whose
// "Permissions on Linux" section explains the udev rule; BRK_README_PATH is that file's full
// path under the install prefix (cmake/install.cmake).
inline wxString PermissionHint()
{
    // TRANSLATORS: "Permissions on Linux" is a section of the (English) README named after it.
    return wxString::Format(_("Permission denied: see \"Permissions on Linux\" in %s"), BRK_README_PATH);
}

// The fields outside their ranges, as a person reads them: "MIDI Channel 300, outside 1..16".
inline wxString OutOfRangeText(const std::vector<FieldOutOfRange>& fields)
{
    wxString text;
    for (const FieldOutOfRange& field : fields) {
        if (!text.empty())
            text += "; ";
        // TRANSLATORS: a setting's name, its value and its range: "MIDI Channel 300, outside 1..16".
        text += wxString::Format(_("%s %lld, outside %d..%d"), wxGetTranslation(field.label), field.value, field.low,
                                 field.high);
    }
    return text;
}

}  // namespace midi_pedal
