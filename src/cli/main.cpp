// brk-pedal: the pedal unit from the command line, for scripts, hooks and remote shells.
// No window and no display: only the core, the preset codec and the USB library.
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_failure.h"
#include "cli/subcommands.h"
#include "core/unit/error.h"
#include "core/curve/curve_shapes.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// Registers the options and subcommands with the parser, lets it fill one Options object, then
// hands the values to the Run function of the subcommand that was parsed. The steps depend on
// their order: help texts are translated as they are registered, so the locale comes first, and
// the dispatch reads what the parse has written. Results come back as an ExitStatus or as an
// exception. A parse error ends in the first try block, a CommandFailure or Error from a
// subcommand in the second, and each becomes the process's exit code.
constexpr const char* PROGRAM = "brk-pedal";

// Every subcommand's options, filled by the parser.
struct Options {
    // Empty when --unit is not given, so that leaving it out stays distinct from giving an empty
    // text.
    std::optional<std::string> unit;
    // Shared by list and show; as one run takes one subcommand, the two cannot clash.
    bool json = false;
    bool permanent = false;
    // Bound to FILE of apply, backup, export and import: a path to read, except for backup, which
    // writes it. It stays empty when apply is called without FILE.
    std::string file;
    std::string shape;
    bool next = false;
    bool previous = false;
    bool stored = false;
    std::string output;
    // 0 stands for no limit, as --count itself accepts only positive numbers.
    int count = 0;
    bool install = false;
};

// The help's own words, which the command-line library writes in English unless told.
void TranslateHelp(CLI::App& app)
{
    // Subcommands take over the formatter, the option defaults and the help flag when they are
    // created, so all this must be set before the first one is added.
    const auto formatter = app.get_formatter();
    // The English label is the formatter's key and its translation the value; N_ leaves the word
    // as it is, so both can be had from it.
    for (const char* label : {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("REQUIRED"), N_("Positionals")})
        formatter->label(label, Translate(label));
    // Set before the help flag is made, so that --help falls under the translated heading too.
    app.option_defaults()->group(Translate("Options"));
    app.set_help_flag("-h,--help", Translate("Print this help message and exit"));
}

}  // namespace

}  // namespace midi_pedal

using namespace midi_pedal;

int main(int argc, char** argv)
{
    // Messages in the user's language; numbers in the C form.
    UseUserLocale(CatalogDirectory(ExecutablePath()));

    CLI::App app(Translate("Configures the Brannick MIDI pedal controller unit without a window: lists the attached "
                           "units, shows, applies and backs up their settings, follows the pedal, and converts "
                           "presets between the .mxs and JSON forms."),
                 PROGRAM);
    TranslateHelp(app);
    app.set_version_flag("--version", std::string(PROGRAM) + " " + BRK_VERSION,
                         Translate("Display program version information and exit"));
    // Exactly one: a command line with no subcommand is a parse error and ends as Usage.
    app.require_subcommand(1);
    // --unit may stand before or after the subcommand's name.
    app.fallthrough();

    // The parser keeps references to these fields and writes them during the parse, so the object
    // must live at least that long.
    Options options;
    app.add_option("--unit", options.unit,
                   Translate("the unit to use when several are attached: its serial number or path, as list shows them"))
        ->type_name("SERIAL|PATH");

    // The returned pointer belongs to app; it is kept to add options and, after the parse, to ask
    // whether this subcommand was the one given.
    const auto subcommand = [&app](const char* name, const char* description) {
        CLI::App* command = app.add_subcommand(name, description);
        command->group(Translate("Subcommands"));
        return command;
    };
    CLI::App* list = subcommand("list", Translate("Lists the attached units: serial number, product, path"));
    list->add_flag("--json", options.json,
                   Translate("a JSON array of {serial, product, path, maker, vendorId, productId}"));

    CLI::App* show = subcommand("show", Translate("Shows the settings stored in the unit, as the window names them"));
    show->add_flag("--json", options.json, Translate("as a JSON preset"));

    CLI::App* apply = subcommand("apply", Translate("Sends a preset (.mxs, or JSON when named *.json) to the unit"));
    // Not required, unlike backup's FILE, because --shape, --next, --previous or --stored can
    // stand in for it.
    CLI::Option* applyFile = apply->add_option("FILE", options.file, Translate("the preset"));
    CLI::Option* applyPermanent =
        apply->add_flag("--permanent", options.permanent,
                        Translate("also store it in the unit, then read the stored settings back and check them"));
    CLI::Option* applyShape =
        apply->add_option("--shape", options.shape,
                          Translate("a curve shape over the preset, or without FILE over the unit's stored settings: ") +
                              CurveShapeKeys())
            ->type_name("NAME");
    CLI::Option* applyNext =
        apply->add_flag("--next", options.next, Translate("the set list's next preset, instead of FILE"));
    CLI::Option* applyPrevious =
        apply->add_flag("--previous", options.previous, Translate("the set list's previous preset, instead of FILE"));
    // An exclusion works in both directions, so each pair is declared once, on whichever option
    // comes later.
    applyNext->excludes(applyFile)->excludes(applyShape)->excludes(applyPrevious);
    applyPrevious->excludes(applyFile)->excludes(applyShape);
    CLI::Option* applyStored = apply->add_flag(
        "--stored", options.stored,
        Translate("the settings the unit has stored, sent to it again (after an upload that broke off)"));
    // --stored also rules out --permanent, which --next and --previous allow: "apply --next
    // --permanent" parses, "apply --stored --permanent" is a usage error.
    applyStored->excludes(applyFile)
        ->excludes(applyShape)
        ->excludes(applyNext)
        ->excludes(applyPrevious)
        ->excludes(applyPermanent);

    CLI::App* backup = subcommand("backup", Translate("Writes the unit's stored settings to a preset file"));
    backup->add_option("FILE", options.file, Translate("the preset to write (.mxs, or JSON when named *.json)"))
        ->required();

    CLI::App* monitor = subcommand("monitor", Translate("Prints the pedal's live reading whenever it changes"));
    monitor->add_option("--count", options.count, Translate("stop after N lines (default: until Ctrl+C)"))
        ->type_name("N")
        ->check(CLI::PositiveNumber);

    CLI::App* exportCommand = subcommand("export", Translate("Prints a .mxs preset as a JSON preset"));
    exportCommand->add_option("FILE", options.file, Translate("the .mxs preset"))->required();

    CLI::App* importCommand = subcommand("import", Translate("Writes a JSON preset as a .mxs preset"));
    importCommand->add_option("FILE", options.file, Translate("the JSON preset"))->required();
    // The form follows the name given, as backup's does.
    importCommand
        ->add_option("-o,--output", options.output, Translate("the preset to write (.mxs, or JSON when named *.json)"))
        ->required();

    CLI::App* udevRule =
        subcommand("udev-rule", Translate("Prints the udev rule that gives the desktop user access to the unit"));
    udevRule->add_flag(
        "--install", options.install,
        Translate("install it in /etc/udev/rules.d and apply it (asks for the password through pkexec)"));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; everything else is a usage error.
        const int printed = app.exit(error);
        // The library has a code of its own for each kind of error; scripts get the single
        // documented status 2 instead.
        return printed == 0 ? ExitCode(ExitStatus::Success) : ExitCode(ExitStatus::Usage);
    }

    // Exactly one subcommand was parsed (require_subcommand).
    const auto run = [&]() -> ExitStatus {
        if (list->parsed())
            return RunList(options.json);
        if (show->parsed())
            return RunShow(options.unit, options.json);
        // The three special forms of apply are tested before the plain one, which matches any
        // apply and would otherwise take them over with an empty file name.
        if (apply->parsed() && options.next)
            return RunSetListStep(options.unit, SetListStep::next, options.permanent);
        if (apply->parsed() && options.previous)
            return RunSetListStep(options.unit, SetListStep::previous, options.permanent);
        if (apply->parsed() && options.stored)
            return RunApplyStored(options.unit);
        if (apply->parsed())
            return RunApply(options.unit, options.file, options.shape, options.permanent);
        if (backup->parsed())
            return RunBackup(options.unit, options.file);
        // "--count 5" passes 5 on; without the option the 0 becomes nullopt, and the monitor runs
        // until it is stopped.
        if (monitor->parsed())
            return RunMonitor(options.unit, options.count > 0 ? std::optional<int>(options.count) : std::nullopt);
        if (exportCommand->parsed())
            return RunExport(options.file);
        if (importCommand->parsed())
            return RunImport(options.file, options.output);
        if (udevRule->parsed())
            return RunUdevRule(options.install);
        return ExitStatus::Usage;
    };
    try {
        // When a subcommand throws, its local objects are destroyed before a handler below prints,
        // so a unit held in its scope has been let go by then.
        return ExitCode(run());
    } catch (const CommandFailure& failure) {
        std::cerr << failure.what() << "\n";
        // The thrower chose the status, so a failure marked PartlyApplied leaves as 5, while an
        // Error carries none and leaves as 1.
        return ExitCode(failure.Status());
    } catch (const Error& error) {
        std::cerr << error.GetMessage() << "\n";
        return ExitCode(ExitStatus::Failure);
    }
}
