// Running brk-pedal against the virtual unit, and reading what the unit was sent.
#include "cli/pedal_process.h"
#include "support/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/unit/commands.h"
#include "core/curve/curve.h"
#include "core/presets/preset_cipher.h"
#include "core/util/runtime_dir.h"

using namespace midi_pedal;

extern char** environ;

namespace {

// Only a safety net against a hang: every run ends in well under a second.
constexpr auto SAFETY_DEADLINE = std::chrono::seconds(60);
constexpr const char* VIRTUAL_UNIT_BANNER = "virtual pedal unit: ";

// Drops whole lines that start with the banner and keeps the rest in order. Each kept line gets a
// newline, even a last one that was cut off without it.
std::string WithoutBanner(const std::string& err)
{
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(VIRTUAL_UNIT_BANNER, 0) != 0)
            kept += line + "\n";
    return kept;
}

// Two upper-case digits per byte with single spaces between: 0xB0 gives digits[11] and digits[0],
// "B0". The spelling must equal the report log's, because the tests compare the two as plain
// strings.
std::string Hex(const OutputReport& report)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : report) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

}  // namespace

PedalProcess::PedalProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env)
{
    const SpawnedProgram spawned = SpawnWithPipes(BRK_PEDAL_EXECUTABLE, args, env);
    pid = spawned.pid;
    outFd = spawned.outFd;
    errFd = spawned.errFd;
}

// An exitCode of -1 means no status has been collected, so the child is killed and then reaped,
// which leaves no zombie behind when a test stops early on a failed ASSERT.
PedalProcess::~PedalProcess()
{
    if (exitCode == -1 && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (outFd >= 0)
        close(outFd);
    if (errFd >= 0)
        close(errFd);
}

bool PedalProcess::Drain(int waitMs)
{
    // A stream that has ended has descriptor -1 here. poll skips negative descriptors and leaves
    // their revents at 0, so one stream can go on after the other has closed.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (outFd < 0 && errFd < 0)
        return false;
    // A timeout or an interrupted poll counts as still open; the callers loop and apply their own
    // deadline.
    if (poll(fds, 2, waitMs) <= 0)
        return true;
    char buffer[4096];
    for (auto [fd, target] : {std::pair{&outFd, &out}, std::pair{&errFd, &err}}) {
        if (*fd < 0)
            continue;
        const pollfd& polled = fd == &outFd ? fds[0] : fds[1];
        // A closed writer may be reported as POLLHUP without POLLIN. Without that flag the end of
        // the stream would never be read and the loops would run to their deadline.
        if (!(polled.revents & (POLLIN | POLLHUP)))
            continue;
        // One read per stream and call, at most 4096 bytes. Longer output is gathered over
        // repeated calls, and poll has already reported the stream, so this does not block.
        const ssize_t n = read(*fd, buffer, sizeof buffer);
        if (n > 0) {
            target->append(buffer, static_cast<std::size_t>(n));
        } else {
            // Reached at end of file (0) and on a read error alike; -1 then marks the stream as
            // finished for Drain and the destructor.
            close(*fd);
            *fd = -1;
        }
    }
    return outFd >= 0 || errFd >= 0;
}

bool PedalProcess::WaitForLines(std::size_t lines)
{
    const auto deadline = std::chrono::steady_clock::now() + SAFETY_DEADLINE;
    // Newlines are counted over everything received since the start, so a half-written line does
    // not count and waiting for 2 after 1 means one more line.
    while (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) < lines) {
        // Counts again before giving up, since the last Drain may have brought the awaited line
        // just as the deadline passed.
        if (!Drain(100) || std::chrono::steady_clock::now() >= deadline)
            return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) >= lines;
    }
    return true;
}

bool PedalProcess::WaitForExit()
{
    const auto deadline = std::chrono::steady_clock::now() + SAFETY_DEADLINE;
    // The pipes are emptied before the exit is awaited: a child blocked on a full pipe would never
    // end, and Result needs the complete output.
    while (Drain(100))
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    // Both pipes closed: the process has ended (or closed them, which brk-pedal never does).
    while (exitCode == -1) {
        int status = 0;
        // WNOHANG keeps the deadline in force, where a blocking waitpid could hang the whole test
        // run.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Follows the shell's convention: a child ended by SIGKILL (9) gives 137, while one
            // that handles SIGINT and returns 0 gives 0.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return false;
        }
        usleep(10000);
    }
    return true;
}

void PedalProcess::Signal(int signal)
{
    // After the status is collected the system may reuse the pid, so a late signal could hit an
    // unrelated process.
    if (exitCode == -1 && pid > 0)
        kill(pid, signal);
}

PedalRun PedalProcess::Result()
{
    return PedalRun{exitCode, out, WithoutBanner(err)};
}

void PedalTest::SetUp()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/brk-pedal-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    runtimeDir = home + "/runtime";
    std::filesystem::create_directories(runtimeDir);
    chmod(runtimeDir.c_str(), 0700);
    std::filesystem::create_directories(home + "/state");
    // Given to brk-pedal outright (LOCK_DIR_VARIABLE): the locks never follow HOME.
    lockDir = home + "/locks";
    std::filesystem::create_directories(lockDir);
    chmod(lockDir.c_str(), 0700);
    // These three are only names so far. Until the log exists ReadFile returns empty text, and
    // ReportsWritten is then an empty list.
    storeFile = home + "/unit.store";
    logFile = home + "/reports.log";
    controlFile = home + "/unit.control";
}

void PedalTest::TearDown()
{
    // The error_code overload does not throw on a file system error, so a failed clean-up cannot
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

std::map<std::string, std::string> PedalTest::Environment(const std::map<std::string, std::string>& extra) const
{
#ifdef BRK_SANITIZER_RUNTIME
    // The sanitizer's runtime refuses to start unless it is the first library loaded.
    const std::string preload = std::string(BRK_SANITIZER_RUNTIME) + ":" + BRK_VIRTUAL_PEDAL_LIB;
#else
    const std::string preload = BRK_VIRTUAL_PEDAL_LIB;
#endif
    std::map<std::string, std::string> env = {
        {"LD_PRELOAD", preload},
        {"HOME", home},
        {"XDG_RUNTIME_DIR", runtimeDir},
        {LOCK_DIR_VARIABLE, lockDir},
        {"XDG_STATE_HOME", home + "/state"},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"BRK_VIRTUAL_PEDAL_STORE", storeFile},
        {"BRK_VIRTUAL_PEDAL_LOG", logFile},
        {"BRK_VIRTUAL_PEDAL_CONTROL", controlFile},
        {"BRK_VIRTUAL_PEDAL_SWEEP_MS", "0"},
        {"LANG", "C.UTF-8"},
        // No display: brk-pedal must never need one (in a hook or over SSH there is none).
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
    };
    // Applied last, so a test can replace a default above as well as add a variable.
    for (const auto& [name, value] : extra)
        env[name] = value;
    return env;
}

PedalRun PedalTest::Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra)
{
    PedalProcess process(args, Environment(extra));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method must return
    // one.
    EXPECT_TRUE(process.WaitForExit()) << "brk-pedal did not end";
    return process.Result();
}

std::vector<std::string> PedalTest::ReportsWritten(int unit) const
{
    // "<date> <time> unit N > 00 0B ..."
    const std::string marker = "unit " + std::to_string(unit) + " > ";
    std::vector<std::string> reports;
    std::istringstream lines(ReadFile(logFile));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(marker);
        if (at != std::string::npos)
            reports.push_back(line.substr(at + marker.size()));
    }
    return reports;
}

// The count covers the log since it was last cleared, not since this call. To wait for 3 further
// polls, a test adds 3 to the number already logged, as the monitor test does.
bool PedalTest::WaitForReports(const std::string& report, std::size_t count) const
{
    const auto deadline = std::chrono::steady_clock::now() + SAFETY_DEADLINE;
    for (;;) {
        const std::vector<std::string> reports = ReportsWritten();
        if (static_cast<std::size_t>(std::count(reports.begin(), reports.end(), report)) >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        usleep(10000);
    }
}

void PedalTest::ClearReportLog() const
{
    WriteFile(logFile, "");
}

std::string PedalTest::ReportLogText() const
{
    return ReadFile(logFile);
}

// For DistinctRecord the first line reads "sensor 0 parameters 200 40 10 240 5 250 30 60". The
// channel is written as the record holds it, from 0, and the message is turned into its code
// first.
void PedalTest::StoreInUnit(const PresetRecord& record, int unit) const
{
    // The virtual unit's store file: the factory curve (identity) and coefficients, and
    // the record's parameters and MIDI fields as the unit keeps them.
    std::ostringstream text;
    text << "sensor 0 parameters";
    for (int32_t value : record.parameters)
        text << ' ' << value;
    text << "\nsensor 0 curve";
    for (int k = 0; k < CURVE_POINTS; ++k)
        text << ' ' << k;
    text << "\nsensor 0 coefficients 0 0 0 0\nsensor 0 midi " << record.midiChannel << ' ' << record.midiCC << ' '
         << record.extraSetting << ' ' << static_cast<int>(MessageCodeFor(record.midiMessage)) << ' '
         << record.jackPolarity << "\n";
    // Unit 0 uses the plain name; unit 1 gets "unit.store.1".
    WriteFile(unit == 0 ? storeFile : storeFile + "." + std::to_string(unit), text.str());
}

void PedalTest::Control(const std::string& line) const
{
    // Appending keeps earlier commands in the file. The temporary stream closes at the end of the
    // statement, so the line is written out before the test goes on.
    std::ofstream(controlFile, std::ios::app) << line << "\n";
}

// The order matters: defaults first, then the record over them, then the derived values, which are
// computed from the merged settings. x and y are only scratch space for that step.
std::vector<std::string> ExpectedUploadReports(const PresetRecords& records)
{
    std::array<SensorSettings, SENSOR_COUNT> settings{};
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        settings[s] = DefaultSensorSettings(s);
        ApplyRecordToSettings(records[s], settings[s]);
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeDerivedSettings(settings[s], x, y);
    }
    std::vector<std::string> reports;
    for (const OutputReport& report : UploadSequence(settings))
        reports.push_back(Hex(report));
    return reports;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

std::string MxsFile(const PresetRecords& records)
{
    // Fixed words instead of random ones make the same records give the same file on each run.
    // Unsigned arithmetic wraps, so the second word is 0x3C6EF372.
    PresetRandomWords prefix{};
    for (std::size_t i = 0; i < prefix.size(); ++i)
        prefix[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, prefix));
    return std::string(bytes.begin(), bytes.end());
}

PresetRecords DecodeMxs(const std::string& contents)
{
    const DecodedPreset preset = DecodePresetFile(reinterpret_cast<const uint8_t*>(contents.data()), contents.size());
    // A failed decode marks the test as failed but does not stop it; the records are returned
    // either way.
    EXPECT_EQ(preset.status, PresetStatus::ok);
    return preset.records;
}

// Tests rely on these exact numbers: the first parameter, 200, is the Bending value that
// apply_test.cpp expects in its "stored as 201" message.
PresetRecord DistinctRecord()
{
    // Channel 5, CC 74, extra 3, Pitch Bend Down, tip = supply; every parameter off its default.
    return PresetRecord{4, 74, 3, 3, 1, {200, 40, 10, 240, 5, 250, 30, 60}};
}
