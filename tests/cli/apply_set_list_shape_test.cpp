// brk-pedal apply --shape and --next/--previous: the same curve shapes and the same set list
// as the window, and byte for byte the window's upload for the settings they give.
#include <filesystem>
#include <thread>

#include "cli/pedal_process.h"
#include "core/curve/curve_shapes.h"
#include "core/presets/preset_json.h"
#include "core/presets/set_list.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

class ApplyFromAtHandTest : public PedalTest {
protected:
    std::map<std::string, std::string> Data() const { return {{"XDG_DATA_HOME", Path("data")}}; }
    std::string PresetsFolder() const { return Path("data/brk-midi-pedal/presets"); }
    std::string SetList() const { return Path("data/brk-midi-pedal/setlist.txt"); }
    std::string PositionFile() const { return Path("state/brk-midi-pedal/setlist-position"); }

    // A preset whose Bending tells it apart.
    static PresetRecords Preset(int bending)
    {
        PresetRecords records{};
        records.fill(DistinctRecord());
        records[0].parameters[PARAM_BENDING] = bending;
        return records;
    }

    // A set list step as it ended: the preset with this Bending applied, whole, with `said` on
    // standard output; or, for a Bending of 0, nothing sent, failing with `said` on standard error.
    void ExpectStepped(const PedalRun& run, int bending, const std::string& said) const
    {
        if (bending == 0) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, said);
            EXPECT_TRUE(ReportsWritten().empty());
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, said);
            EXPECT_EQ(ReportsWritten(), ExpectedUploadReports(Preset(bending)));
        }
    }

    // Takes the records by value, so the caller's preset stays unshaped. The key must name a known
    // shape, because the result of FindCurveShape is dereferenced unchecked.
    static PresetRecords Shaped(PresetRecords records, const char* key)
    {
        for (PresetRecord& record : records)
            ApplyCurveShape(*FindCurveShape(key), record.parameters);
        return records;
    }
};

// The reports' tail: what the upload sent after the stored settings were read back.
std::vector<std::string> Last(const std::vector<std::string>& reports, std::size_t count)
{
    // With fewer reports than asked for, the whole list is returned: stepping back from end()
    // would pass the beginning, and the comparison in the test then fails with a readable
    // difference.
    return reports.size() < count ? reports
                                   : std::vector<std::string>(reports.end() - static_cast<long>(count), reports.end());
}

TEST_F(ApplyFromAtHandTest, AShapeGoesOverTheStoredSettingsOrOverAFile)
{
    StoreInUnit(DistinctRecord());
    // Passing the record's own Bending changes nothing, so this is DistinctRecord() in every
    // place, the same settings the unit was just given.
    const PresetRecords stored = Preset(DistinctRecord().parameters[PARAM_BENDING]);
    // The capital in "Reversed" checks that the case of a shape's name does not matter; the
    // message is expected to show the key as the shape table spells it.
    for (const char* key : {"audio-taper", "Reversed"}) {
        SCOPED_TRACE(key);
        ClearReportLog();
        const PedalRun run = Run({"apply", "--shape", key});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string lower = FindCurveShape(key)->key;
        EXPECT_EQ(run.out, "Applied curve shape " + lower + " to Brannick MIDI Pedal VP1000\n");
        const std::vector<std::string> expected = ExpectedUploadReports(Shaped(stored, lower.c_str()));
        // Without a file the command first reads the stored settings, and those requests are in
        // the log too, so only its tail is compared with the upload.
        EXPECT_EQ(Last(ReportsWritten(), expected.size()), expected);
    }

    WriteFile(Path("gig.json"), PresetToJson(Preset(90)));
    ClearReportLog();
    const PedalRun run = Run({"apply", "--shape", "s-curve", Path("gig.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Applied " + Path("gig.json") + " with curve shape s-curve to Brannick MIDI Pedal VP1000\n");
    // With a file there is nothing to read back first, so the whole log must equal the upload.
    EXPECT_EQ(ReportsWritten(), ExpectedUploadReports(Shaped(Preset(90), "s-curve")));
}

TEST_F(ApplyFromAtHandTest, WrongUsesAreRefusedBeforeTheUnitIsTouched)
{
    WriteFile(Path("gig.mxs"), MxsFile(Preset(90)));
    // Exit code 2 stands for a wrong command line, 1 for a correct one that cannot be carried out,
    // here because no set list was written. An empty err matches any message, so those cases check
    // only the exit code and the silent unit.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;  // the start of standard error
    } cases[] = {
        {{"apply", "--shape", "wobbly"}, 2,
         "There is no curve shape wobbly; the shapes are: linear, audio-taper, exponential, logarithmic, s-curve, "
         "reversed"},
        {{"apply"}, 2, "apply needs FILE, --shape NAME, --next or --previous"},
        {{"apply", "--next", Path("gig.mxs")}, 2, ""},
        {{"apply", "--next", "--previous"}, 2, ""},
        {{"apply", "--next", "--shape", "linear"}, 2, ""},
        {{"apply", "--next"}, 1, "The set list " + Path("data/brk-midi-pedal/setlist.txt") + " holds no preset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        ClearReportLog();
        const PedalRun run = Run(c.args, Data());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Compares only as many characters as the case gives, so the usage text that may follow
        // does not matter.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_TRUE(ReportsWritten().empty());
    }
}

TEST_F(ApplyFromAtHandTest, NextAndPreviousWalkTheWindowsSetListAndStopAtItsEnds)
{
    fs::create_directories(PresetsFolder() + "/live");
    WriteFile(PresetsFolder() + "/Intro.mxs", MxsFile(Preset(60)));
    WriteFile(PresetsFolder() + "/live/Chorus.json", PresetToJson(Preset(160)));
    WriteFile(Path("Encore.mxs"), MxsFile(Preset(250)));
    WriteFile(SetList(), "# Friday\nIntro.mxs\n  live/Chorus.json\n\n" + Path("Encore.mxs") + "\n");

    const struct {
        const char* step;
        int bending;  // 0: the walk stopped
        std::string said;
    } steps[] = {
        {"--next", 60, "Applied 1/3 Intro to Brannick MIDI Pedal VP1000\n"},
        {"--next", 160, "Applied 2/3 Chorus to Brannick MIDI Pedal VP1000\n"},
        {"--next", 250, "Applied 3/3 Encore to Brannick MIDI Pedal VP1000\n"},
        {"--next", 0, "The set list ends here\n"},
        {"--previous", 160, "Applied 2/3 Chorus to Brannick MIDI Pedal VP1000\n"},
        {"--previous", 60, "Applied 1/3 Intro to Brannick MIDI Pedal VP1000\n"},
        {"--previous", 0, "The set list starts here\n"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.step) + " " + s.said);
        ClearReportLog();
        const PedalRun run = Run({"apply", s.step}, Data());
        ExpectStepped(run, s.bending, s.said);
    }
    EXPECT_EQ(ReadFile(PositionFile()), SetListPositionText(0, "Intro.mxs"));

    // The walk moves on only when the unit took the preset.
    const PedalRun unplugged = Run({"apply", "--next"}, {{"XDG_DATA_HOME", Path("data")}, {"BRK_VIRTUAL_PEDAL_UNITS", "0"}});
    EXPECT_NE(unplugged.exitCode, 0);
    EXPECT_EQ(ReadFile(PositionFile()), SetListPositionText(0, "Intro.mxs"));
}

// Before, every step after s1 said missing.mxs could not be read and the walk stayed on s1.
TEST_F(ApplyFromAtHandTest, AnEntryThatCannotBeLoadedIsSaidAndSteppedPast)
{
    fs::create_directories(PresetsFolder());
    WriteFile(PresetsFolder() + "/s1.mxs", MxsFile(Preset(60)));
    WriteFile(PresetsFolder() + "/s2.mxs", MxsFile(Preset(160)));
    WriteFile(PresetsFolder() + "/s3.mxs", MxsFile(Preset(250)));
    WriteFile(SetList(), "s1.mxs\nmissing.mxs\ns2.mxs\ns3.mxs\n");
    const struct {
        int bending;  // 0: nothing applied
        std::string said;
    } steps[] = {
        {60, "Applied 1/4 s1 to Brannick MIDI Pedal VP1000\n"},
        {0,
         PresetsFolder() +
             "/missing.mxs: No such file or directory\n"
             "The set list moved past 2/4 missing: the next step goes on after it\n"},
        {160, "Applied 3/4 s2 to Brannick MIDI Pedal VP1000\n"},
        {250, "Applied 4/4 s3 to Brannick MIDI Pedal VP1000\n"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.said);
        ClearReportLog();
        const PedalRun run = Run({"apply", "--next"}, Data());
        ExpectStepped(run, s.bending, s.said);
    }
}

// A set list of 3,000 lines, comments included (far more than a preset file may hold), is
// stepped through. Before, it read as empty: "holds no preset".
TEST_F(ApplyFromAtHandTest, ALongSetListIsStepped)
{
    fs::create_directories(PresetsFolder());
    std::string text;
    for (int i = 1; i <= 1500; ++i) {
        const std::string name = "song-" + std::to_string(i) + ".mxs";
        text += "# Song " + std::to_string(i) + " of the tour: the key, the tempo and who starts, as agreed\n" + name +
            "\n";
        if (i <= 2)
            WriteFile(PresetsFolder() + "/" + name, MxsFile(Preset(100 + i)));
    }
    ASSERT_GT(text.size(), 100u * 1024u);
    WriteFile(SetList(), text);
    for (int i = 1; i <= 2; ++i) {
        const PedalRun run = Run({"apply", "--next"}, Data());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out,
                  "Applied " + std::to_string(i) + "/1500 song-" + std::to_string(i) +
                      " to Brannick MIDI Pedal VP1000\n");
    }
}

// Two scripts stepping at once, 15 steps each, every step counted: the walk ends 30 songs
// on. Before, both read and rewrote the position unlocked, and steps were lost (or refused
// because the other held the unit).
TEST_F(ApplyFromAtHandTest, StepsFromTwoProcessesAtOnceAreEachCounted)
{
    fs::create_directories(PresetsFolder());
    std::string text;
    for (int i = 1; i <= 40; ++i) {
        const std::string name = "song-" + std::to_string(i) + ".mxs";
        text += name + "\n";
        WriteFile(PresetsFolder() + "/" + name, MxsFile(Preset(i)));
    }
    WriteFile(SetList(), text);
    std::map<std::string, std::string> env = Data();
    env["BRK_VIRTUAL_PEDAL_LATENCY_MS"] = "0";
    constexpr int STEPS = 15;
    std::vector<int> failures(2, 0);
    std::vector<std::thread> scripts;
    for (int script = 0; script < 2; ++script)
        scripts.emplace_back([&, script] {
            for (int i = 0; i < STEPS; ++i) {
                PedalProcess process({"apply", "--next"}, Environment(env));
                if (!process.WaitForExit() || process.Result().exitCode != 0)
                    ++failures[static_cast<std::size_t>(script)];
            }
        });
    for (std::thread& script : scripts)
        script.join();
    EXPECT_EQ(failures, (std::vector<int>{0, 0}));
    EXPECT_EQ(ReadFile(PositionFile()), SetListPositionText(2 * STEPS - 1, "song-30.mxs"));
}

}  // namespace
