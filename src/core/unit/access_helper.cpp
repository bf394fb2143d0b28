// Running the udev rule's helper through pkexec, and what its outcome means.
#include "core/unit/access_helper.h"

#include <cstdlib>
#include <sstream>

#include <unistd.h>

#include "core/util/translation.h"

#ifndef BRK_UDEV_HELPER_PATH
#error "BRK_UDEV_HELPER_PATH (the helper's installed path) is defined by cmake/install.cmake"
#endif

namespace midi_pedal {

std::string AccessHelperPath() { return BRK_UDEV_HELPER_PATH; }

std::vector<std::string> AccessHelperCommand() { return {PKEXEC_PROGRAM, AccessHelperPath(), ACCESS_HELPER_COMMAND}; }

// Statuses 126 and 127 come from pkexec itself. The helper's own 1 and 2 both end in Failed, as
// does any other value.
AccessOutcome AccessOutcomeOf(int exitStatus)
{
    switch (exitStatus) {
    case static_cast<int>(AccessHelperStatus::Installed):
        return AccessOutcome::Granted;
    case PKEXEC_DISMISSED:
        return AccessOutcome::Cancelled;
    case PKEXEC_NOT_AUTHORIZED:
        return AccessOutcome::NotAuthorized;
    default:
        return AccessOutcome::Failed;
    }
}

std::string AccessOutcomeLine(AccessOutcome outcome, int exitStatus, const std::string& detail)
{
    switch (outcome) {
    case AccessOutcome::Granted:
        return Translate("The udev rule is installed: the pedal unit can be used");
    case AccessOutcome::Cancelled:
        return Translate("Access to the pedal unit was not granted: the password prompt was cancelled");
    case AccessOutcome::NotAuthorized:
        return Translate("Access to the pedal unit was not granted: not authorized");
    case AccessOutcome::Failed:
        break;
    }
    // The helper's own words win over the number: the exit status is shown only when detail is
    // empty, as in status 2 with no complaint.
    if (!detail.empty())
        // TRANSLATORS: what the helper said went wrong.
        return FormatText(Translate("Installing the udev rule failed: %s"), detail.c_str());
    return FormatText(Translate("Installing the udev rule failed with exit status %d"), exitStatus);
}

bool ProgramOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // getenv gives null when PATH is unset, which a string must not be built from; the empty text
    // yields no folders, so the answer is false.
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // "/usr/bin::/bin" splits into three entries, the middle one empty. Without this skip the
        // candidate would be "/" + program, a file in the root folder.
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + program;
        // The search stops at the first match and asks for execute permission, so a plain file
        // without it does not end the search.
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::string PkexecMissingLine()
{
    return Translate("pkexec is not installed (Debian package pkexec): install the udev rule by hand");
}

}  // namespace midi_pedal
