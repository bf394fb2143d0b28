// brk-pedal export and import: .mxs to JSON and back without a unit, and the refusals
// that name the file and the first bad field.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli/pedal_process.h"
#include "core/presets/preset_json.h"

using namespace midi_pedal;

namespace {

using ConversionTest = PedalTest;

// Puts the same record in every slot of the set, so that comparing two sets with == also fails
// when a conversion changes or drops just one slot.
PresetRecords Records(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return records;
}

TEST_F(ConversionTest, ExportPrintsTheJsonPreset)
{
    // The .mxs goes in and the expected text comes from calling PresetToJson on the same records,
    // so this checks that the command adds nothing to standard output and changes nothing in it,
    // not that the JSON itself is right.
    WriteFile(Path("live.mxs"), MxsFile(Records(DistinctRecord())));
    const PedalRun run = Run({"export", Path("live.mxs")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, PresetToJson(Records(DistinctRecord())));
}

TEST_F(ConversionTest, ExportThenImportGivesAFileWithTheSameRecord)
{
    WriteFile(Path("live.mxs"), MxsFile(Records(DistinctRecord())));
    const PedalRun exported = Run({"export", Path("live.mxs")});
    // ASSERT rather than EXPECT, because the import below feeds on this output and would only
    // report a second, misleading failure.
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Standard output is saved unaltered as the import's input, so a stray line printed there by
    // export would break the round trip.
    WriteFile(Path("live.json"), exported.out);

    const PedalRun imported = Run({"import", Path("live.json"), "-o", Path("again.mxs")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(DecodeMxs(ReadFile(Path("again.mxs"))), Records(DistinctRecord()));
    // Nothing of this involves a unit.
    EXPECT_EQ(ReportLogText(), "");
}

// The form written follows the output's name, as backup's does, and the help says so.
// Before, the help called the output "the .mxs preset to write" and a *.json one got JSON.
TEST_F(ConversionTest, ImportWritesTheFormTheOutputsNameAsksForAsItsHelpSays)
{
    WriteFile(Path("good.json"), PresetToJson(Records(DistinctRecord())));
    ASSERT_EQ(Run({"import", Path("good.json"), "-o", Path("good2.json")}).exitCode, 0);
    // Parsing the file as JSON is what proves its form; the .mxs twin below starts from the same
    // input, and only the output's name differs.
    const JsonPresetResult json = PresetFromJson(ReadFile(Path("good2.json")));
    ASSERT_EQ(json.status, PresetStatus::ok) << json.problem;
    EXPECT_EQ(json.records, Records(DistinctRecord()));
    ASSERT_EQ(Run({"import", Path("good.json"), "-o", Path("good2.mxs")}).exitCode, 0);
    EXPECT_EQ(DecodeMxs(ReadFile(Path("good2.mxs"))), Records(DistinctRecord()));

    const PedalRun help = Run({"import", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("the preset to write (.mxs, or JSON when named *.json)"), std::string::npos) << help.out;
}

// One way to spoil a good JSON preset: the key to overwrite, the value put there, and the problem
// text expected after the file's name. The name becomes part of the test's name.
struct BadDocument {
    const char* name;
    const char* key;
    nlohmann::json value;
    std::string problem;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// BadDocument; failures then show the case's name.
void PrintTo(const BadDocument& document, std::ostream* out) { *out << document.name; }

class ImportRefusalTest : public PedalTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(ImportRefusalTest, NamesTheFileAndTheFieldAndWritesNothing)
{
    // Each case starts from a valid preset and replaces one key, so the refusal can only come from
    // that value.
    nlohmann::json document = nlohmann::json::parse(PresetToJson(Records(DistinctRecord())));
    document[GetParam().key] = GetParam().value;
    WriteFile(Path("bad.json"), document.dump(2));
    const PedalRun run = Run({"import", Path("bad.json"), "-o", Path("out.mxs")});
    EXPECT_EQ(run.exitCode, 1);
    // The whole of standard error is compared, so a second complaint or a different prefix fails
    // too.
    EXPECT_EQ(run.err, Path("bad.json") + ": " + GetParam().problem + "\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out.mxs")));
}

// Several numbers lie just past a limit, such as 17 for 1..16 and 255 for 0..254; others have the
// wrong type, such as "high" or 1.5. The newer version's message names no field. Case names must
// be unique and hold only letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportRefusalTest,
    ::testing::Values(
        BadDocument{"Channel", "midiChannel", 17, "midiChannel: 17 is outside 1..16"},
        BadDocument{"Message", "midiMessage", "Bend",
                    "midiMessage: \"Bend\" is not one of \"Control Change\", \"Aftertouch\", \"Pitch Bend Up\", "
                    "\"Pitch Bend Down\", \"Pitch Bend Both\""},
        BadDocument{"Controller", "midiCC", 128, "midiCC: 128 is outside 0..127"},
        BadDocument{"Wiring", "jackPolarity", "Tip",
                    "jackPolarity: \"Tip\" is not one of \"Tip=Wiper, Ring=Supply\", \"Tip=Supply, Ring=Wiper\""},
        BadDocument{"Bending", "bending", 255, "bending: 255 is outside 0..254"},
        BadDocument{"Symmetry", "symmetry", -1, "symmetry: -1 is outside 0..254"},
        BadDocument{"SensorMin", "sensorMin", 999, "sensorMin: 999 is outside 0..254"},
        BadDocument{"SensorMax", "sensorMax", "high", "sensorMax: \"high\" is not a whole number"},
        BadDocument{"MidiMin", "midiMin", 300, "midiMin: 300 is outside 0..254"},
        BadDocument{"MidiMax", "midiMax", 1.5, "midiMax: 1.5 is not a whole number"},
        BadDocument{"AttackFilter", "attackFilter", 255, "attackFilter: 255 is outside 0..254"},
        BadDocument{"DecayFilter", "decayFilter", -5, "decayFilter: -5 is outside 0..254"},
        BadDocument{"ExtraSetting", "extraSetting", 128, "extraSetting: 128 is outside 0..127"},
        BadDocument{"Format", "format", "other", "format: \"other\" is not \"brk-midi-pedal-preset\""},
        BadDocument{"NewerVersion", "version", 2, "Unable to load preset file: it was saved by a newer version"}),
    [](const auto& info) { return std::string(info.param.name); });

// A .mxs file may hold numbers no control shows; export says so instead of inventing names.
TEST_F(ConversionTest, ExportRefusesARecordNoControlCanShow)
{
    PresetRecord record = DistinctRecord();
    // The record counts channels from 0 and the JSON from 1, so 20 here is reported as 21; the
    // highest value that passes is 15, shown as 16.
    record.midiChannel = 20;
    WriteFile(Path("odd.mxs"), MxsFile(Records(record)));
    const PedalRun run = Run({"export", Path("odd.mxs")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Path("odd.mxs") + ": cannot be written as JSON: midiChannel: 21 is outside 1..16\n");
    // A refused export prints no partial JSON, so output redirected to a file stays empty.
    EXPECT_EQ(run.out, "");
}

}  // namespace
