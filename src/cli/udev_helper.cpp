// brk-midi-pedal-udev-helper: installs the program's udev rule, with root's rights, for
// the window's "Allow access..." and brk-pedal udev-rule --install, which run it through
// pkexec. It does one thing and takes nothing from its caller that could change what:
// its one argument is the command "install-rule"; the rule's name, text and folder are
// fixed, and no variable of its environment moves them; the udev rules are reloaded and the
// hidraw devices triggered so that a unit already plugged in gets the rule's access at once.
//
// The folder is fixed when the helper is compiled. The tests build it a second time, never
// installed, with the relative folder "rules" (brk-midi-pedal-udev-helper-for-tests, which
// writes into the folder of that name where it is started); the installed helper knows
// /etc/udev/rules.d alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "cli/rule_file.h"
#include "cli/udev_rule_text.h"
#include "core/unit/access_helper.h"
#include "core/util/run_program.h"

namespace midi_pedal {

namespace {

constexpr const char* PROGRAM = "brk-midi-pedal-udev-helper";
#ifdef BRK_UDEV_HELPER_TEST_RULES_DIR
constexpr const char* RULES_DIR = BRK_UDEV_HELPER_TEST_RULES_DIR;
#else
constexpr const char* RULES_DIR = "/etc/udev/rules.d";
#endif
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

}  // namespace midi_pedal

using namespace midi_pedal;

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], ACCESS_HELPER_COMMAND) != 0)
        return Refuse(std::string("usage: ") + PROGRAM + " " + ACCESS_HELPER_COMMAND);

    if (std::getenv("PKEXEC_UID") != nullptr)
        setenv("PATH", SAFE_PATH, 1);
    umask(022);

    std::string error;
    if (!WriteRuleFile(RULES_DIR, UDEV_RULE_FILE_NAME, UDEV_RULE_TEXT, error)) {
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
