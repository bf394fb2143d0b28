// brk-pedal udev-rule: the rule the package installs, generated from the same template.
#include <iostream>

#include "cli/subcommands.h"
#include "cli/udev_rule_text.h"

ExitStatus RunUdevRule()
{
    std::cout << UDEV_RULE_TEXT;
    return ExitStatus::Success;
}
