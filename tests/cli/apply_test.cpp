// brk-pedal apply: the upload the window would send for the same preset, the store with
// its check, and files that must not reach the unit.
#include <algorithm>

#include "cli/pedal_process.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_json.h"

using namespace midi_pedal;

namespace {

constexpr const char* MAKE_PERMANENT_REPORT = "00 0B B0 53 01 00 00 00 00";

using ApplyTest = PedalTest;

PresetRecords Records(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return records;
}

bool Contains(const std::vector<std::string>& reports, const std::string& report)
{
    return std::find(reports.begin(), reports.end(), report) != reports.end();
}

// Both forms of a preset give the same upload, byte for byte the window's.
TEST_F(ApplyTest, SendsTheWindowsUploadForTheSamePresetInEitherForm)
{
    for (const PresetRecord& record : {DistinctRecord(), DefaultPresetRecord(0)}) {
        WriteFile(Path("preset.mxs"), MxsFile(Records(record)));
        WriteFile(Path("preset.json"), PresetToJson(Records(record)));
        for (const char* name : {"preset.mxs", "preset.json"}) {
            ClearReportLog();
            const PedalRun run = Run({"apply", Path(name)});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "Applied " + Path(name) + " to Brannick MIDI Pedal VP1000\n");
            EXPECT_EQ(ReportsWritten(), ExpectedUploadReports(Records(record))) << name;
        }
    }
}

TEST_F(ApplyTest, WithoutPermanentTheStoredSettingsStayAsTheyWere)
{
    StoreInUnit(DefaultPresetRecord(0));
    WriteFile(Path("preset.mxs"), MxsFile(Records(DistinctRecord())));
    ASSERT_EQ(Run({"apply", Path("preset.mxs")}).exitCode, 0);
    EXPECT_FALSE(Contains(ReportsWritten(), MAKE_PERMANENT_REPORT));

    const PedalRun show = Run({"show", "--json"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(PresetFromJson(show.out).records, Records(DefaultPresetRecord(0)));
}

TEST_F(ApplyTest, PermanentStoresThePresetAndChecksWhatWasStored)
{
    WriteFile(Path("preset.json"), PresetToJson(Records(DistinctRecord())));
    const PedalRun run = Run({"apply", "--permanent", Path("preset.json")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("made it permanent; the stored settings match"), std::string::npos) << run.out;

    // The upload, the store command, then the read-back of what was stored.
    const std::vector<std::string> reports = ReportsWritten();
    const std::vector<std::string> upload = ExpectedUploadReports(Records(DistinctRecord()));
    ASSERT_GT(reports.size(), upload.size() + 1);
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + static_cast<long>(upload.size())), upload);
    EXPECT_EQ(reports[upload.size()], MAKE_PERMANENT_REPORT);
    EXPECT_EQ(reports[upload.size() + 1], "00 11 00 00 00 00 00 00 00");  // ReadParameter, Bending

    const PedalRun show = Run({"show", "--json"});
    EXPECT_EQ(PresetFromJson(show.out).records, Records(DistinctRecord()));
}

// The unit's store keeps Bending with its lowest bit flipped: 200 comes back as 201.
TEST_F(ApplyTest, PermanentFailsNamingWhatTheUnitStoredDifferently)
{
    WriteFile(Path("preset.mxs"), MxsFile(Records(DistinctRecord())));
    const PedalRun run = Run({"apply", "--permanent", Path("preset.mxs")}, {{"BRK_VIRTUAL_PEDAL_STORE_CORRUPTS", "0"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Stored settings differ: Bending 200 was stored as 201\n");
    EXPECT_EQ(run.out, "");
}

struct BadFile {
    const char* name;
    const char* fileName;
    std::string contents;  // empty: no such file
    std::string why;
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

std::string NewerMxs()
{
    // Version 2 in the header, as a later program would write it.
    std::vector<uint8_t> plain = EncodePreset(PresetRecords{DistinctRecord()}, PresetRandomWords{});
    plain[PRESET_VERSION_OFFSET] = 2;
    const std::vector<uint8_t> file = EncipherPreset(plain);
    return std::string(file.begin(), file.end());
}

// A crafted .mxs file: a valid checksum around numbers no control shows. Applied, the
// unit stored channel 300 as 44, and show --json and backup failed on it from then on.
std::string MxsWith(void (*change)(PresetRecord&))
{
    PresetRecord record = DistinctRecord();
    change(record);
    PresetRecords records{};
    records.fill(record);
    return MxsFile(records);
}

class BadFileTest : public PedalTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsRefusedBeforeAnythingReachesTheUnit)
{
    const BadFile& bad = GetParam();
    if (!bad.contents.empty())
        WriteFile(Path(bad.fileName), bad.contents);
    // --permanent reads the file through the same checks before it stores anything.
    for (const bool permanent : {false, true}) {
        std::vector<std::string> args{"apply", Path(bad.fileName)};
        if (permanent)
            args.insert(args.begin() + 1, "--permanent");
        const PedalRun run = Run(args);
        EXPECT_EQ(run.exitCode, 1) << (permanent ? "--permanent" : "");
        EXPECT_EQ(run.err, Path(bad.fileName) + ": " + bad.why + "\n") << (permanent ? "--permanent" : "");
    }
    EXPECT_EQ(ReportsWritten(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Apply, BadFileTest,
    ::testing::Values(
        BadFile{"Missing", "none.mxs", "", "No such file or directory"},
        BadFile{"CorruptMxs", "broken.mxs", std::string(133, 'x'), "Error: corrupt or invalid preset file"},
        BadFile{"NewerMxs", "newer.mxs", NewerMxs(), "Unable to load preset file: it was saved by a newer version"},
        BadFile{"ChannelOutOfRangeMxs_r33", "crafted.mxs", MxsWith([](PresetRecord& r) { r.midiChannel = 299; }),
                "midiChannel: 300 is outside 1..16"},
        BadFile{"ParameterOutOfRangeMxs", "crafted.mxs",
                MxsWith([](PresetRecord& r) { r.parameters[PARAM_MIDI_MAX] = 1000; }),
                "midiMax: 1000 is outside 0..254"},
        BadFile{"BadJsonField", "bad.json", R"({"format": "brk-midi-pedal-preset", "version": 1, "midiChannel": 17})",
                "midiChannel: 17 is outside 1..16"}),
    [](const auto& info) { return std::string(info.param.name); });

// A unit that answers too late: the exchange's timeout ends it, with the reason.
TEST_F(ApplyTest, AUnitThatDoesNotAnswerEndsTheCommandWithTheReason)
{
    WriteFile(Path("preset.mxs"), MxsFile(Records(DistinctRecord())));
    const PedalRun run = Run({"apply", Path("preset.mxs")}, {{"BRK_VIRTUAL_PEDAL_LATENCY_MS", "5000"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Upload to Brannick MIDI Pedal failed: no reply within 1000 ms\n");
}

}  // namespace
