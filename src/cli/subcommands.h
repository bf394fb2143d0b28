#pragma once
// brk-pedal's subcommands, one file each; main parses the command line and calls them.
// Each returns the exit status, or throws CommandFailure.

#include <optional>
#include <string>

#include "cli/exit_status.h"

// --unit SERIAL|PATH, for the subcommands that talk to one unit.
using UnitSelector = std::optional<std::string>;

ExitStatus RunList(bool json);
ExitStatus RunShow(const UnitSelector& unit, bool json);
ExitStatus RunApply(const UnitSelector& unit, const std::string& file, bool permanent);
ExitStatus RunBackup(const UnitSelector& unit, const std::string& file);
// count: stop after that many lines; none runs until interrupted.
ExitStatus RunMonitor(const UnitSelector& unit, std::optional<int> count);
ExitStatus RunExport(const std::string& file);
ExitStatus RunImport(const std::string& file, const std::string& output);
// install: installs the rule through pkexec and the helper instead of printing it.
ExitStatus RunUdevRule(bool install);
