// brk-midi-pedal-udev-helper: installs the program's udev rule, with root's rights, for
// the window's "Allow access..." and brk-pedal udev-rule --install, which run it through
// pkexec. It does one thing and takes nothing from its caller that could change what:
// its one argument is the command "install-rule"; the rule's name, text and folder are
// fixed; the udev rules are reloaded and the hidraw devices triggered so that a unit
// already plugged in gets the rule's access at once.
//
// BRK_UDEV_HELPER_RULES_DIR puts the rule into another folder, for the tests only. pkexec
// starts the helper with an environment of its own making, so no caller can pass the
// variable through it; and so that nothing depends on that alone, the helper refuses the
// variable outright when pkexec started it (pkexec sets PKEXEC_UID). Whoever starts it
// otherwise, with its own environment, is root already and could write the file anyway.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "cli/rule_file.h"
#include "cli/udev_rule_text.h"
#include "core/unit/access_helper.h"
#include "core/util/run_program.h"

namespace {

constexpr const char* PROGRAM = "brk-midi-pedal-udev-helper";
constexpr const char* RULES_DIR = "/etc/udev/rules.d";
constexpr const char* TEST_RULES_DIR_VARIABLE = "BRK_UDEV_HELPER_RULES_DIR";
// Where udevadm is looked for when pkexec started the helper.
constexpr const char* SAFE_PATH = "/usr/sbin:/usr/bin:/sbin:/bin";

int Exit(AccessHelperStatus status) { return static_cast<int>(status); }

int Refuse(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
    return Exit(AccessHelperStatus::Usage);
}

bool RunUdevadm(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"udevadm"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int status = RunProgram(command);
    if (status == 0)
        return true;
    std::string line;
    for (const std::string& word : command)
        line += (line.empty() ? "" : " ") + word;
    std::fprintf(stderr, "%s: %s failed with exit status %d\n", PROGRAM, line.c_str(), status);
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], ACCESS_HELPER_COMMAND) != 0)
        return Refuse(std::string("usage: ") + PROGRAM + " " + ACCESS_HELPER_COMMAND);

    const bool startedByPkexec = std::getenv("PKEXEC_UID") != nullptr;
    std::string folder = RULES_DIR;
    if (const char* redirected = std::getenv(TEST_RULES_DIR_VARIABLE)) {
        if (startedByPkexec)
            return Refuse(std::string(TEST_RULES_DIR_VARIABLE) + " is for the tests and refused under pkexec");
        if (redirected[0] != '/')
            return Refuse(std::string(TEST_RULES_DIR_VARIABLE) + " must be an absolute path");
        folder = redirected;
    }
    if (startedByPkexec)
        setenv("PATH", SAFE_PATH, 1);
    umask(022);

    std::string error;
    if (!WriteRuleFile(folder, UDEV_RULE_FILE_NAME, UDEV_RULE_TEXT, error)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, error.c_str());
        return Exit(AccessHelperStatus::Failed);
    }
    // The rule applies to a unit plugged in already once udev has read it and the unit's
    // hidraw node has been through the rules again.
    if (!RunUdevadm({"control", "--reload-rules"}) ||
        !RunUdevadm({"trigger", "--action=change", "--subsystem-match=hidraw"}))
        return Exit(AccessHelperStatus::Failed);
    // Silent on success: whoever ran it tells the user, in the user's language.
    return Exit(AccessHelperStatus::Installed);
}
