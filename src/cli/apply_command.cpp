// brk-pedal apply: uploads a preset, and with --permanent stores it in the unit and checks
// what the unit reports as stored. The preset comes from a file, from the set list (--next,
// --previous), or from the unit's stored settings with a curve shape over them (--shape).
#include <chrono>
#include <iostream>

#include "cli/command_failure.h"
#include "cli/partial_upload.h"
#include "cli/preset_files.h"
#include "cli/subcommands.h"
#include "cli/unit_access.h"
#include "core/unit/commands.h"
#include "core/unit/error.h"
#include "core/unit/stored_differences.h"
#include "core/unit/upload.h"
#include "core/curve/curve_shapes.h"
#include "core/presets/set_list.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

NamedCurveShape ShapeNamed(const std::string& key)
{
    const std::optional<NamedCurveShape> shape = FindCurveShape(key);
    if (!shape)
        // TRANSLATORS: the name given and the names there are.
        throw CommandFailure(ExitStatus::Usage, FormatText(Translate("There is no curve shape %s; the shapes are: %s"),
                                                           key.c_str(), CurveShapeKeys().c_str()));
    return *shape;
}

void ApplyShape(const NamedCurveShape& shape, PresetRecords& records)
{
    for (PresetRecord& record : records)
        ApplyCurveShape(shape, record.parameters);
}

// Uploads the records to the held unit, and with `permanent` stores and checks them; prints
// the line that names what was applied (`label`).
void Upload(HeldUnit& unit, const std::string& label, const PresetRecords& records, bool permanent)
{
    const SensorArray settings = SettingsForUpload(records);
    const std::string name = UnitName(unit.Info());
    try {
        // A unit slower to answer than the parameter writes at the upload's end may wait would
        // take the curve and fail there: it is told at the first report, before the preset.
        unit.Session().Upload(settings, RAW_REPLY_TIMEOUT_MS);
    } catch (const UnitTooSlow& slow) {
        // TRANSLATORS: a unit's name and how slow it is ("it took 150 ms to answer, ...").
        throw CommandFailure(ExitStatus::Failure,
                             FormatText(Translate("%s answers too slowly: %s; nothing of the preset was sent"),
                                        name.c_str(), slow.GetMessage().c_str()));
    } catch (const Error& error) {
        const std::string failed =
            // TRANSLATORS: a unit's name and what went wrong.
            FormatText(Translate("Upload to %s failed: %s"), name.c_str(), error.GetMessage().c_str());
        const UnitSession::UploadProgress& progress = unit.Session().LastUpload();
        if (!UploadChangedTheUnit(progress))
            throw CommandFailure(ExitStatus::Failure, failed);
        throw CommandFailure(ExitStatus::PartlyApplied, failed + "\n" + PartlyAppliedLine(name, settings, progress));
    }
    if (!permanent) {
        // TRANSLATORS: the preset file, the unit's name and its serial number.
        std::cout << FormatText(Translate("Applied %s to %s %s"), label.c_str(), name.c_str(),
                                unit.Info().serial.c_str())
                  << "\n";
        return;
    }

    try {
        unit.Session().MakePermanent();
    } catch (const Error& error) {
        // TRANSLATORS: a unit's name and what went wrong.
        throw CommandFailure(ExitStatus::Failure, FormatText(Translate("Making the settings permanent in %s failed: %s"),
                                                             name.c_str(), error.GetMessage().c_str()));
    }
    // The store command's reply only says the command arrived; what was stored is known
    // from reading it back.
    const std::string differences = StoredDifferencesLine(settings, unit.ReadStored());
    if (!differences.empty())
        throw CommandFailure(ExitStatus::Failure, differences);
    // TRANSLATORS: the preset file, the unit's name and its serial number.
    std::cout << FormatText(Translate("Applied %s to %s %s and made it permanent; the stored settings match"),
                            label.c_str(), name.c_str(), unit.Info().serial.c_str())
              << "\n";
}

}  // namespace

ExitStatus RunApply(const UnitSelector& selector, const std::string& file, const std::string& shapeKey, bool permanent)
{
    if (file.empty() && shapeKey.empty())
        throw CommandFailure(ExitStatus::Usage, Translate("apply needs FILE, --shape NAME, --next or --previous"));
    if (file.empty()) {
        // The shape over what the unit has stored: its MIDI assignment, range and filters stay.
        const NamedCurveShape shape = ShapeNamed(shapeKey);
        HeldUnit unit(selector);
        PresetRecords records = RecordsFromSettings(unit.ReadStored());
        ApplyShape(shape, records);
        // TRANSLATORS: what was applied, in "Applied curve shape s-curve to <unit>".
        Upload(unit, FormatText(Translate("curve shape %s"), shape.key), records, permanent);
        return ExitStatus::Success;
    }

    // The file first: a bad file must not cost the unit its current configuration. A script
    // has no window to warn it of numbers the unit would store mangled.
    PresetRecords records = ReadPresetFile(file);
    RefuseValuesOutOfRange(file, records);
    std::string label = file;
    if (!shapeKey.empty()) {
        const NamedCurveShape shape = ShapeNamed(shapeKey);
        ApplyShape(shape, records);
        // TRANSLATORS: what was applied: a preset file and a curve shape's name.
        label = FormatText(Translate("%s with curve shape %s"), file.c_str(), shape.key);
    }
    HeldUnit unit(selector);
    Upload(unit, label, records, permanent);
    return ExitStatus::Success;
}

ExitStatus RunApplyStored(const UnitSelector& selector)
{
    HeldUnit unit(selector);
    const PresetRecords records = RecordsFromSettings(unit.ReadStored());
    // TRANSLATORS: what was applied, in "Applied the stored settings to <unit>".
    Upload(unit, Translate("the stored settings"), records, false);
    return ExitStatus::Success;
}

ExitStatus RunSetListStep(const UnitSelector& selector, SetListStep step, bool permanent)
{
    // A script waits its turn while another step (the window's, another brk-pedal's) is under way.
    constexpr std::chrono::seconds STEP_WAIT{60};
    const SetListPlace place = UserSetListPlace();
    std::string unloadable;
    const SetListStepResult result = StepSetList(
        place, step,
        [&](const std::string& file, const std::string& status) {
            PresetRecords records;
            try {
                records = ReadPresetFile(file);
                RefuseValuesOutOfRange(file, records);
            } catch (const CommandFailure& failure) {
                unloadable = failure.what();
                return SetListEntryOutcome::unloadable;
            }
            HeldUnit unit(selector);
            // The walk moves on only once the unit has the preset: a failed step is tried again.
            Upload(unit, status, records, permanent);
            return SetListEntryOutcome::applied;
        },
        STEP_WAIT);
    using Outcome = SetListStepResult::Outcome;
    switch (result.outcome) {
    case Outcome::listUnreadable:
    case Outcome::busy:
        throw CommandFailure(ExitStatus::Failure, result.problem);
    case Outcome::listEmpty:
        throw CommandFailure(ExitStatus::Failure,
                             FormatText(Translate("The set list %s holds no preset"), place.listFile.c_str()));
    case Outcome::atEnd:
        throw CommandFailure(ExitStatus::Failure, step == SetListStep::next ? Translate("The set list ends here")
                                                                            : Translate("The set list starts here"));
    case Outcome::applied:
    case Outcome::skipped:
    case Outcome::notApplied:
        break;
    }
    if (!result.positionKept)
        std::cerr << FormatText(Translate("The set list's position could not be kept in %s"),
                                place.positionFile.c_str())
                  << "\n";
    if (result.outcome == Outcome::skipped) {
        std::cerr << unloadable << "\n";
        // TRANSLATORS: the set list's entry that could not be loaded ("2/4 missing").
        throw CommandFailure(ExitStatus::Failure,
                             FormatText(Translate("The set list moved past %s: the next step goes on after it"),
                                        SetListStatus(result.index, result.count, result.entry).c_str()));
    }
    return ExitStatus::Success;
}

}  // namespace midi_pedal
