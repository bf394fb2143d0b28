// brk-pedal show and backup: the settings the unit has stored, as text, as JSON and as files.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/pedal_process.h"
#include "core/presets/preset_json.h"

using namespace midi_pedal;

namespace {

using ShowTest = PedalTest;
using BackupTest = PedalTest;

// Puts known settings in the virtual unit's store, runs show or backup, and checks what comes back
// as text, JSON or a file. Most tests call StoreInUnit before the run, because brk-pedal reads the
// settings from the unit itself. Files are decoded back into records and compared with Records,
// which repeats the stored record in every slot. The remaining tests check which reports are sent,
// and what a failed backup prints and leaves on disk.
PresetRecords Records(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return records;
}

TEST_F(ShowTest, PrintsTheStoredSettingsAsTheWindowNamesThem)
{
    StoreInUnit(DistinctRecord());
    const PedalRun run = Run({"show"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Fixes the order and wording as well as the values. Stored numbers appear as names: channel 4
    // as 5, message 3 as Pitch Bend Down, polarity 1 as Tip=Supply, Ring=Wiper.
    EXPECT_EQ(run.out,
              "Bending 200\n"
              "Symmetry 40\n"
              "Sensor Min 10\n"
              "Sensor Max 240\n"
              "MIDI Min 5\n"
              "MIDI Max 250\n"
              "Attack Filter 30\n"
              "Decay Filter 60\n"
              "MIDI Channel 5\n"
              "MIDI Message Pitch Bend Down\n"
              "MIDI CC 74\n"
              "Jack Polarity Tip=Supply, Ring=Wiper\n"
              "Extra Setting 3\n");
}

TEST_F(ShowTest, JsonIsAPresetOfTheStoredSettings)
{
    StoreInUnit(DistinctRecord());
    const PedalRun run = Run({"show", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Parsed instead of compared as text, so this test depends on the values and not on the JSON
    // layout.
    const JsonPresetResult preset = PresetFromJson(run.out);
    ASSERT_EQ(preset.status, PresetStatus::ok) << preset.problem;
    EXPECT_EQ(preset.records, Records(DistinctRecord()));
}

// Only reading: nothing is written to the unit's configuration.
TEST_F(ShowTest, SendsOnlyReadBackQuestions)
{
    const PedalRun run = Run({"show"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // rfind with position 0 tests only the start of the text: "00 11 ..." passes, while "00 0B
    // ..." fails and is printed.
    for (const std::string& report : ReportsWritten())
        EXPECT_TRUE(report.rfind("00 11 ", 0) == 0 || report.rfind("00 F0 F0 ", 0) == 0) << report;
}

// A unit whose parameter replies get their echo wrong, in any byte, is still read: those
// parameters show their defaults and the MIDI settings what the unit stores. Before, a wrong
// command or sensor byte failed the read-back with "no reply within 100 ms".
TEST_F(ShowTest, AWrongEchoOfAnyKindShowsTheDefaultsForTheParameters)
{
    StoreInUnit(DistinctRecord());
    const std::string distinctParameters =
        "Bending 200\nSymmetry 40\nSensor Min 10\nSensor Max 240\nMIDI Min 5\nMIDI Max 250\n"
        "Attack Filter 30\nDecay Filter 60\n";
    const std::string defaultParameters =
        "Bending 127\nSymmetry 127\nSensor Min 0\nSensor Max 254\nMIDI Min 0\nMIDI Max 254\n"
        "Attack Filter 0\nDecay Filter 0\n";
    const std::string storedMidi =
        "MIDI Channel 5\nMIDI Message Pitch Bend Down\nMIDI CC 74\nJack Polarity Tip=Supply, Ring=Wiper\n"
        "Extra Setting 3\n";
    const struct {
        const char* echo;
        const std::string& parameters;
    } rows[] = {
        {"none", distinctParameters},
        {"parameter", defaultParameters},
        {"command", defaultParameters},
        {"sensor", defaultParameters},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.echo);
        const PedalRun run = Run({"show"}, {{"BRK_VIRTUAL_PEDAL_WRONG_ECHO", row.echo}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, row.parameters + storedMidi);
    }
}

// The read-back asks eight parameter questions, then the MIDI settings question (the 9th
// report). A lost answer must fail the command, never stand in for the unit's settings.
TEST_F(BackupTest, ALostAnswerFailsTheReadBackAndWritesNoFile)
{
    struct Case {
        const char* lostReport;
        const char* why;
    };
    const Case cases[] = {
        {"3", "Reading the stored settings of Brannick MIDI Pedal failed: no reply within 100 ms"},
        {"9", "Reading the stored settings of Brannick MIDI Pedal failed: no MIDI settings came"},
    };
    StoreInUnit(DistinctRecord());
    for (const Case& c : cases) {
        // The variable takes the number of the report whose answer is lost: 3 hits a parameter
        // question, 9 the MIDI one. Each run is a new process, so the counting starts again.
        const PedalRun run = Run({"backup", Path("unit.mxs")}, {{"BRK_VIRTUAL_PEDAL_DROP_REPLY", c.lostReport}});
        EXPECT_EQ(run.exitCode, 1) << c.lostReport;
        EXPECT_EQ(run.err, std::string(c.why) + "\n");
        EXPECT_FALSE(std::filesystem::exists(Path("unit.mxs")));
    }
}

TEST_F(BackupTest, WritesTheStoredSettingsInTheFormTheNameAsksFor)
{
    StoreInUnit(DistinctRecord());
    ASSERT_EQ(Run({"backup", Path("unit.mxs")}).exitCode, 0);
    EXPECT_EQ(DecodeMxs(ReadFile(Path("unit.mxs"))), Records(DistinctRecord()));

    // The capital letters check that the ending selects JSON whatever its case.
    ASSERT_EQ(Run({"backup", Path("unit.JSON")}).exitCode, 0);
    const JsonPresetResult preset = PresetFromJson(ReadFile(Path("unit.JSON")));
    ASSERT_EQ(preset.status, PresetStatus::ok) << preset.problem;
    EXPECT_EQ(preset.records, Records(DistinctRecord()));
}

// The replace goes through a symbolic link to the file it names, keeping the link and
// the file's mode, and leaves no temporary file behind.
TEST_F(BackupTest, ReplacesTheFileALinkNamesAndKeepsTheLinkAndTheMode)
{
    StoreInUnit(DistinctRecord());
    WriteFile(Path("real.mxs"), "old contents");
    // Under the common umask 022 a new file would get 0644, so finding 0640 afterwards shows that
    // the mode was carried over.
    chmod(Path("real.mxs").c_str(), 0640);
    // The link's target is relative and is resolved from the link's own folder, which is the
    // test's home.
    ASSERT_EQ(symlink("real.mxs", Path("link.mxs").c_str()), 0);

    const PedalRun run = Run({"backup", Path("link.mxs")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat link {}, real {};
    // lstat looks at the link itself; stat would follow it and could not tell whether the link had
    // been replaced by a plain file.
    ASSERT_EQ(lstat(Path("link.mxs").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(stat(Path("real.mxs").c_str(), &real), 0);
    // st_mode also holds the file type, which the mask removes.
    EXPECT_EQ(real.st_mode & 0777, 0640u);
    EXPECT_EQ(DecodeMxs(ReadFile(Path("real.mxs"))), Records(DistinctRecord()));
    // Looks for names with something after "real.mxs."; the finished file has no dot at its end
    // and so does not match.
    for (const auto& entry : std::filesystem::directory_iterator(home))
        EXPECT_EQ(entry.path().filename().string().find("real.mxs."), std::string::npos)
            << "left behind: " << entry.path();
}

TEST_F(BackupTest, AFolderThatCannotBeWrittenFailsWithTheReasonAndWritesNothing)
{
    const PedalRun run = Run({"backup", Path("missing/unit.mxs")});
    EXPECT_EQ(run.exitCode, 1);
    // The reason is the system's text for a missing folder, in English because Environment sets
    // LANG to C.UTF-8. The folder is not created for the user.
    EXPECT_EQ(run.err, Path("missing/unit.mxs") + ": No such file or directory\n");
}

}  // namespace
