// brk-pedal: the pedal unit from the command line, for scripts, hooks and remote shells.
// No window and no display: only the core, the preset codec and the USB library.
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_failure.h"
#include "cli/subcommands.h"
#include "controller/error.h"

namespace {

constexpr const char* PROGRAM = "brk-pedal";

// Every subcommand's options, filled by the parser.
struct Options {
    std::optional<std::string> unit;
    bool json = false;
    bool permanent = false;
    std::string file;
    std::string output;
    int count = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app("Configures the Brannick MIDI pedal controller unit without a window: lists the attached "
                 "units, shows, applies and backs up their settings, follows the pedal, and converts "
                 "presets between the .mxs and JSON forms.",
                 PROGRAM);
    app.set_version_flag("--version", std::string(PROGRAM) + " " + BRK_VERSION);
    app.require_subcommand(1);
    // --unit may stand before or after the subcommand's name.
    app.fallthrough();

    Options options;
    app.add_option("--unit", options.unit,
                   "the unit to use when several are attached: its serial number or path, as list shows them")
        ->type_name("SERIAL|PATH");

    CLI::App* list = app.add_subcommand("list", "Lists the attached units: serial number, product, path");
    list->add_flag("--json", options.json, "a JSON array of {serial, product, path}");

    CLI::App* show = app.add_subcommand("show", "Shows the settings stored in the unit, as the window names them");
    show->add_flag("--json", options.json, "as a JSON preset");

    CLI::App* apply = app.add_subcommand("apply", "Sends a preset (.mxs, or JSON when named *.json) to the unit");
    apply->add_option("FILE", options.file, "the preset")->required();
    apply->add_flag("--permanent", options.permanent,
                    "also store it in the unit, then read the stored settings back and check them");

    CLI::App* backup = app.add_subcommand("backup", "Writes the unit's stored settings to a preset file");
    backup->add_option("FILE", options.file, "the preset to write (.mxs, or JSON when named *.json)")->required();

    CLI::App* monitor = app.add_subcommand("monitor", "Prints the pedal's live reading whenever it changes");
    monitor->add_option("--count", options.count, "stop after N lines (default: until Ctrl+C)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);

    CLI::App* exportCommand = app.add_subcommand("export", "Prints a .mxs preset as a JSON preset");
    exportCommand->add_option("FILE", options.file, "the .mxs preset")->required();

    CLI::App* importCommand = app.add_subcommand("import", "Writes a JSON preset as a .mxs preset");
    importCommand->add_option("FILE", options.file, "the JSON preset")->required();
    importCommand->add_option("-o,--output", options.output, "the .mxs preset to write")->required();

    CLI::App* udevRule =
        app.add_subcommand("udev-rule", "Prints the udev rule that gives the desktop user access to the unit");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; everything else is a usage error.
        const int printed = app.exit(error);
        return printed == 0 ? ExitCode(ExitStatus::Success) : ExitCode(ExitStatus::Usage);
    }

    // Exactly one subcommand was parsed (require_subcommand).
    const auto run = [&]() -> ExitStatus {
        if (list->parsed())
            return RunList(options.json);
        if (show->parsed())
            return RunShow(options.unit, options.json);
        if (apply->parsed())
            return RunApply(options.unit, options.file, options.permanent);
        if (backup->parsed())
            return RunBackup(options.unit, options.file);
        if (monitor->parsed())
            return RunMonitor(options.unit, options.count > 0 ? std::optional<int>(options.count) : std::nullopt);
        if (exportCommand->parsed())
            return RunExport(options.file);
        if (importCommand->parsed())
            return RunImport(options.file, options.output);
        if (udevRule->parsed())
            return RunUdevRule();
        return ExitStatus::Usage;
    };
    try {
        return ExitCode(run());
    } catch (const CommandFailure& failure) {
        std::cerr << failure.what() << "\n";
        return ExitCode(failure.Status());
    } catch (const Error& error) {
        std::cerr << error.GetMessage() << "\n";
        return ExitCode(ExitStatus::Failure);
    }
}
