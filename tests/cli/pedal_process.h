#pragma once
// brk-pedal run as a user runs it, with the virtual pedal unit preloaded (as ./run
// --virtual does) and a private home, runtime and state directory per test. No toolkit.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/presets/preset_format.h"

using namespace midi_pedal;

// The outcome of one finished run.
struct PedalRun {
    int exitCode = -1;  // 128+n after signal n
    std::string out;
    std::string err;  // without the virtual unit's own start-up line
};

// A running brk-pedal, for the subcommands that keep going (monitor).
class PedalProcess final {
public:
    PedalProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);
    ~PedalProcess();  // kills it if it still runs
    PedalProcess(const PedalProcess&) = delete;
    PedalProcess& operator=(const PedalProcess&) = delete;

    // Waits until standard output holds `lines` complete lines; false if the process
    // ended first or the safety deadline passed.
    bool WaitForLines(std::size_t lines);
    // Waits for the end; false if it did not come before the safety deadline (it is then killed).
    bool WaitForExit();
    void Signal(int signal);
    int Pid() const { return pid; }
    PedalRun Result();  // what it printed so far, and its exit code once it ended

private:
    bool Drain(int waitMs);  // reads what is there; false when both pipes are closed

    int pid = -1;
    int outFd = -1;
    int errFd = -1;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A scratch home per test with the virtual unit's store, report log and control file in it.
class PedalTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs brk-pedal to its end with the test's environment plus `extra`.
    PedalRun Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra = {});
    std::map<std::string, std::string> Environment(const std::map<std::string, std::string>& extra = {}) const;

    // The reports written to the unit `unit`, in order, as the report log spells them
    // ("00 0B B0 53 04 00 00 00 00"), since the log was last cleared.
    std::vector<std::string> ReportsWritten(int unit = 0) const;
    void ClearReportLog() const;
    // Waits until the unit has been written `count` reports equal to `report` in all;
    // false if that did not happen before the safety deadline.
    bool WaitForReports(const std::string& report, std::size_t count) const;
    std::string ReportLogText() const;

    // Sets what unit 0 has stored (parameters and MIDI fields; curve and coefficients
    // as the factory's) by writing its store file before brk-pedal starts.
    void StoreInUnit(const PresetRecord& record, int unit = 0) const;

    // Appends a command to the virtual unit's control file.
    void Control(const std::string& line) const;

    std::string Path(const std::string& name) const { return home + "/" + name; }

    std::string home;
    std::string runtimeDir;  // the session's, which the locks do not depend on
    std::string lockDir;     // where brk-pedal (and the window) of this home keep the unit locks
    std::string storeFile;
    std::string logFile;
    std::string controlFile;
};

// The reports an upload of these records sends, as the report log spells them: the
// window's upload (commands.h's UploadSequence after the curve is computed).
std::vector<std::string> ExpectedUploadReports(const PresetRecords& records);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

// A whole .mxs file holding these records.
std::string MxsFile(const PresetRecords& records);
// The records a .mxs file decodes to; fails the test when it does not decode.
PresetRecords DecodeMxs(const std::string& contents);

// A record unlike the defaults in every field.
PresetRecord DistinctRecord();
