// brk-pedal never leaves a unit half-applied without saying so: a unit too slow for the
// parameter writes at an upload's end is told at the first exchange, before the preset goes
// out; an upload that breaks off once it has begun says what the unit now runs, exits with a
// status of its own, and `apply --stored` sends the unit its stored settings again.
#include <filesystem>

#include "cli/pedal_process.h"
#include "core/presets/set_list.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

using SlowUnitTest = PedalTest;

constexpr const char* START_OF_CONFIGURATION = "00 0B B0 53 04 00 00 00 00";

PresetRecords Records(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return records;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// A unit answering every exchange in 150 ms: each command that would write stops before the
// preset (or the stored settings) went out. Before, `apply` sent the whole curve and the MIDI
// settings over 40 s and then failed at the first parameter write, leaving the unit with a mix.
TEST_F(SlowUnitTest, AUnitTooSlowIsToldAtTheFirstExchangeBeforeThePresetGoesOut)
{
    StoreInUnit(DistinctRecord());
    WriteFile(Path("preset.mxs"), MxsFile(Records(DefaultPresetRecord(0))));
    fs::create_directories(Path("data/brk-midi-pedal/presets"));
    WriteFile(Path("data/brk-midi-pedal/presets/Intro.mxs"), MxsFile(Records(DefaultPresetRecord(0))));
    WriteFile(Path("data/brk-midi-pedal/setlist.txt"), "Intro.mxs\n");
    const std::string tooSlow = "Brannick MIDI Pedal answers too slowly: it took ";
    const std::string tooSlowEnd = " ms to answer, and its parameter writes must be answered within 100 ms; nothing "
                                   "of the preset was sent\n";
    const std::string readFailed =
        "Reading the stored settings of Brannick MIDI Pedal failed: no reply within 100 ms\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool readsFirst;  // the stored settings are read before anything would be sent
    } rows[] = {
        {"a file", {"apply", Path("preset.mxs")}, false},
        {"a file, permanent", {"apply", "--permanent", Path("preset.mxs")}, false},
        {"the set list's next", {"apply", "--next"}, false},
        {"a shape over the stored settings", {"apply", "--shape", "linear"}, true},
        {"the stored settings", {"apply", "--stored"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClearReportLog();
        const PedalRun run = Run(row.args, {{"BRK_VIRTUAL_PEDAL_LATENCY_MS", "150"}, {"XDG_DATA_HOME", Path("data")}});
        EXPECT_EQ(run.exitCode, 1);
        if (row.readsFirst) {
            EXPECT_EQ(run.err, readFailed);
        } else {
            EXPECT_TRUE(StartsWith(run.err, tooSlow)) << run.err;
            EXPECT_TRUE(run.err.size() > tooSlowEnd.size() &&
                        run.err.compare(run.err.size() - tooSlowEnd.size(), tooSlowEnd.size(), tooSlowEnd) == 0)
                << run.err;
        }
        // Read-back questions, and at most the start of the configuration, which changes
        // nothing the unit runs.
        for (const std::string& report : ReportsWritten())
            EXPECT_TRUE(StartsWith(report, "00 11 ") || StartsWith(report, "00 F0 F0 ") ||
                        report == START_OF_CONFIGURATION)
                << report;
    }
    EXPECT_FALSE(fs::exists(Path("state/brk-midi-pedal/setlist-position"))) << "the walk moved on";
}

// An upload that breaks off once it has begun (here a reply that never comes) says what the
// unit now runs, part by part, and exits with 5; `apply --stored` then sends the unit exactly
// what it stores. Before, the same failure exited with 1 and said nothing of the mix.
TEST_F(SlowUnitTest, AnUploadThatBreaksOffSaysWhatTheUnitRunsAndHowToGetBack)
{
    StoreInUnit(DistinctRecord());
    WriteFile(Path("preset.mxs"), MxsFile(Records(DefaultPresetRecord(0))));
    const std::string back = " until it is switched off; brk-pedal apply --stored sends it its stored settings again\n";
    const struct {
        const char* lostReply;  // the report whose reply never comes (1 = the first)
        const char* why;
        const char* runs;
    } rows[] = {
        {"100", "no reply within 1000 ms", "partly new: curve; as before: filters, MIDI settings, parameters"},
        {"262", "no reply within 1000 ms", "new: curve, filters; partly new: MIDI settings; as before: parameters"},
        {"267", "no reply within 100 ms", "new: curve, filters, MIDI settings; partly new: parameters"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lostReply);
        const PedalRun run = Run({"apply", Path("preset.mxs")}, {{"BRK_VIRTUAL_PEDAL_DROP_REPLY", row.lostReply}});
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err,
                  std::string("Upload to Brannick MIDI Pedal failed: ") + row.why +
                      "\nBrannick MIDI Pedal now runs part of this preset (" + row.runs + ")" + back);
    }

    ClearReportLog();
    const PedalRun stored = Run({"apply", "--stored"});
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(stored.out, "Applied the stored settings to Brannick MIDI Pedal VP1000\n");
    std::vector<std::string> reports = ReportsWritten();
    const std::vector<std::string> upload = ExpectedUploadReports(Records(DistinctRecord()));
    ASSERT_GE(reports.size(), upload.size());
    EXPECT_EQ(std::vector<std::string>(reports.end() - static_cast<long>(upload.size()), reports.end()), upload);
}

// A failure at the first report leaves the unit as it was: the failure of old, exit status 1.
TEST_F(SlowUnitTest, AFailureBeforeThePresetWentOutIsAPlainFailure)
{
    WriteFile(Path("preset.mxs"), MxsFile(Records(DistinctRecord())));
    const PedalRun run = Run({"apply", Path("preset.mxs")}, {{"BRK_VIRTUAL_PEDAL_DROP_REPLY", "1"}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Upload to Brannick MIDI Pedal failed: no reply within 1000 ms\n");
}

TEST_F(SlowUnitTest, StoredTakesNoFileShapeStepOrPermanent)
{
    WriteFile(Path("preset.mxs"), MxsFile(Records(DistinctRecord())));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"apply", "--stored", Path("preset.mxs")},
             {"apply", "--stored", "--shape", "linear"},
             {"apply", "--stored", "--next"},
             {"apply", "--stored", "--permanent"},
         }) {
        ClearReportLog();
        const PedalRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_TRUE(ReportsWritten().empty());
    }
}

}  // namespace
