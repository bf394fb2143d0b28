// brk-pedal udev-rule: the rule the package installs, generated from the same template;
// with --install, installed and applied through pkexec by the program's helper, as the
// window's "Allow access..." does.
#include <iostream>

#include "cli/command_failure.h"
#include "cli/subcommands.h"
#include "cli/udev_rule_text.h"
#include "core/unit/access_helper.h"
#include "core/util/run_program.h"

namespace midi_pedal {

ExitStatus RunUdevRule(bool install)
{
    if (!install) {
        std::cout << UDEV_RULE_TEXT;
        return ExitStatus::Success;
    }
    if (!ProgramOnPath(PKEXEC_PROGRAM))
        throw CommandFailure(ExitStatus::Failure, PkexecMissingLine());
    // The helper's own complaint, if any, reaches standard error directly.
    const int status = RunProgram(AccessHelperCommand());
    const AccessOutcome outcome = AccessOutcomeOf(status);
    if (outcome != AccessOutcome::Granted)
        throw CommandFailure(ExitStatus::Failure, AccessOutcomeLine(outcome, status, {}));
    std::cout << AccessOutcomeLine(outcome, status, {}) << "\n";
    return ExitStatus::Success;
}

}  // namespace midi_pedal
