#pragma once
// Access to the unit in one step: the small helper that installs the program's udev rule
// with root's rights, run through pkexec so that polkit asks for the password and names
// the action (its action file is installed with the program). The window and brk-pedal
// run it alike and tell its outcome in the same words.

#include <string>
#include <vector>

namespace midi_pedal {

// The one command the helper takes: write the rule, reload the rules, trigger the units.
constexpr const char* ACCESS_HELPER_COMMAND = "install-rule";
constexpr const char* PKEXEC_PROGRAM = "pkexec";

// The helper's own exit statuses.
enum class AccessHelperStatus : int {
    Installed = 0,
    Failed = 1,  // the rule could not be written, or udevadm failed
    Usage = 2,   // an argument or environment it refuses
};

// pkexec's exit statuses for a prompt the user dismissed, and for every other refusal.
constexpr int PKEXEC_DISMISSED = 126;
constexpr int PKEXEC_NOT_AUTHORIZED = 127;

// The helper's installed path, which the polkit action names.
std::string AccessHelperPath();

// The command line that runs it: pkexec, the helper's path, its command.
std::vector<std::string> AccessHelperCommand();

enum class AccessOutcome { Granted, Cancelled, NotAuthorized, Failed };

// What an exit status of the command line above means.
AccessOutcome AccessOutcomeOf(int exitStatus);

// One line for the user on that outcome. `detail` is the helper's own last line of
// complaint (may be empty), told after a failure.
std::string AccessOutcomeLine(AccessOutcome outcome, int exitStatus, const std::string& detail);

// Whether `program` is an executable file in a folder of PATH.
bool ProgramOnPath(const std::string& program);

// The line for a system without pkexec.
std::string PkexecMissingLine();

}  // namespace midi_pedal
