#pragma once
// brk-pedal's subcommands, one file each; main parses the command line and calls them.
// Each returns the exit status, or throws CommandFailure.

#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "core/presets/set_list.h"

namespace midi_pedal {

// --unit SERIAL|PATH, for the subcommands that talk to one unit.
using UnitSelector = std::optional<std::string>;

ExitStatus RunList(bool json);
ExitStatus RunShow(const UnitSelector& unit, bool json);
// A preset file, with `shapeKey` (when not empty) over it; without a file, the shape over the
// unit's stored settings.
ExitStatus RunApply(const UnitSelector& unit, const std::string& file, const std::string& shapeKey, bool permanent);
// The settings the unit has stored, sent to it again: what it runs after an upload that
// broke off becomes what it would start with.
ExitStatus RunApplyStored(const UnitSelector& unit);
// The set list's next or previous preset (core/presets/set_list.h); its position moves on success.
ExitStatus RunSetListStep(const UnitSelector& unit, SetListStep step, bool permanent);
ExitStatus RunBackup(const UnitSelector& unit, const std::string& file);
// count: stop after that many lines; none runs until interrupted.
ExitStatus RunMonitor(const UnitSelector& unit, std::optional<int> count);
ExitStatus RunExport(const std::string& file);
ExitStatus RunImport(const std::string& file, const std::string& output);
// install: installs the rule through pkexec and the helper instead of printing it.
ExitStatus RunUdevRule(bool install);

}  // namespace midi_pedal
