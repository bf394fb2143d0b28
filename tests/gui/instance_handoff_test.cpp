// Two starts of the program: the second hands its preset path to the running instance over
// a private Unix-domain socket and exits; a busy instance, a killed one, a closed one and an
// untrusted private directory. The instances are real processes of the executable, watched
// from outside through their windows and files; where the running instance's log pane must
// be read, this test process plays the running instance with the program's own classes.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/handoff_service.h"
#include "core/handoff/handoff_socket.h"
#include "app/instance_handoff.h"
#include "app/midi_app.h"
#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"
#include "core/unit/commands.h"
#include "ui/frame/main_frame.h"
#include "core/util/lock_file.h"
#include "core/util/runtime_dir.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

constexpr int START_TIMEOUT_MS = 10000;
// A deadline, not a pause: well above the program's own 5 s wait for a reply, which a loaded
// machine may use up before a second start has even shown anything.
constexpr int HANDOFF_TIMEOUT_MS = EVENT_DEADLINE_MS;
// A second start that handed its path over did what it was asked: a script or a file
// manager sees success.
constexpr int HANDED_OVER_STATUS = 0;
constexpr const char* CHOICE_TITLE = "Select controller";

// A top-level window of the X server, with the process that made it.
struct TopWindow {
    unsigned long id = 0;
    long pid = -1;
    std::string title;
    bool mapped = false;
    // Set for the toolkit's popups (tooltips, menus, drop-downs), which no window manager
    // manages: a tooltip that a test moving the shared pointer brings up is no second window.
    bool popup = false;
};

// The X server's top-level windows (there is no window manager: all are children of the
// root window). Defined at the end of this file, with the X library.
std::vector<TopWindow> TopWindows();

// Asks a window to close as a window manager would.
bool AskToClose(unsigned long window);

// Titles of the mapped windows a process shows.
std::multiset<std::string> MappedTitles(int pid)
{
    std::multiset<std::string> titles;
    for (const TopWindow& window : TopWindows())
        if (window.mapped && !window.popup && window.pid == pid)
            titles.insert(window.title);
    return titles;
}

unsigned long MappedWindowId(int pid, const std::string& title)
{
    for (const TopWindow& window : TopWindows())
        if (window.mapped && !window.popup && window.pid == pid && window.title == title)
            return window.id;
    return 0;
}

std::multiset<std::string> Only(const std::string& title) { return {title}; }

// The next modal dialog, which must be a message box, answered with OK; its message is kept
// in `message`.
void AnswerNextMessageBoxWithOk(std::string& message)
{
    OnNextModalDialog([&message](wxDialog* dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        ASSERT_NE(box, nullptr);
        message = box->GetMessage().utf8_string();
        CloseModalDialog(dialog, wxID_OK);
    });
}

// The folder the program keeps its locks and socket in for a test's home: given to every
// process of that test outright (LOCK_DIR_VARIABLE), whatever its runtime or temporary folder.
std::string LockDirectoryOf(const std::string& home)
{
    const std::string directory = home + "/locks";
    mkdir(directory.c_str(), 0700);
    return directory;
}

std::string TitleWithPreset(const std::string& name) { return std::string(BASE_TITLE) + " - " + name; }

// A valid preset file: every sensor's defaults with another controller number.
void WritePreset(const std::string& path)
{
    PresetRecords records{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        records[s] = DefaultPresetRecord(s);
    records[0].midiCC = 7;
    const std::vector<uint8_t> bytes = EncipherPreset(EncodePreset(records, PresetRandomWords{}));
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

mode_t Mode(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

std::string LoginName() { return wxGetUserId().utf8_string(); }

// The private directory also holds the lock of the unit the window has open, which it
// shares with brk-pedal; the handoff's own files are the others.
bool IsUnitLock(const fs::path& path)
{
    const std::string name = path.filename().string();
    return name.rfind("unit-", 0) == 0 && path.extension() == ".lock";
}

// The handoff's files in a directory, the unit locks left out.
std::vector<fs::path> HandoffFiles(const std::string& directory)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory))
        if (!IsUnitLock(entry.path()))
            files.push_back(entry.path());
    return files;
}

// The X server now and then turns away a client that connects just as another one leaves
// (seen with Xvfb here: a few in a hundred quick reconnections). The toolkit then ends the
// program at once with this message; such a start says nothing about the program.
constexpr const char* DISPLAY_REFUSED = "Unable to initialize GTK+";
constexpr int START_ATTEMPTS = 3;

bool DisplayRefused(ChildProgram& child)
{
    return !child.Running() && child.Stderr().find(DISPLAY_REFUSED) != std::string::npos;
}

// Starts a program again while it could not open the display. `settled` tells when it has
// shown what it is to show; `wait` waits for a condition (true when it came) up to `timeoutMs`.
std::unique_ptr<ChildProgram> StartSettled(const std::function<std::unique_ptr<ChildProgram>()>& start,
                                           const std::function<bool(ChildProgram&)>& settled, int timeoutMs,
                                           const std::function<bool(const std::function<bool()>&, int)>& wait = WaitUntil)
{
    std::unique_ptr<ChildProgram> child;
    for (int attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
        child = start();
        wait([&] { return !child->Running() || settled(*child); }, timeoutMs);
        if (!DisplayRefused(*child))
            break;
    }
    return child;
}

bool Never(ChildProgram&) { return false; }

// Runs child processes in another working directory than this process's.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& dir) : previous(fs::current_path()) { fs::current_path(dir); }
    ~ScopedWorkingDirectory() { fs::current_path(previous); }

private:
    fs::path previous;
};

// Each test gets a home of its own, and with it a lock folder of its own, so that nothing one
// test leaves behind (a killed instance's lock) meets the next.
class HandoffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        home = TestHome() + "/h" + std::to_string(++counter);
        fs::create_directories(home);
        lockDir = LockDirectoryOf(home);
    }

    // Starts the program in this test's environment once `settled` holds for it.
    std::unique_ptr<ChildProgram> Start(const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& extra,
                                        const std::function<bool(ChildProgram&)>& settled, int timeoutMs) const
    {
        std::map<std::string, std::string> env = VirtualUnitEnvironment();
        env["HOME"] = home;
        for (const auto& [name, value] : extra)
            env[name] = value;
        if (!extra.count(LOCK_DIR_VARIABLE))
            env[LOCK_DIR_VARIABLE] = LockDirectoryOf(env["HOME"]);
        return StartSettled([&] { return std::make_unique<ChildProgram>(BRK_EXECUTABLE, args, env); }, settled,
                            timeoutMs);
    }

    // Starts an instance expected to run: it shows the main window (or only `title`).
    std::unique_ptr<ChildProgram> StartFirst(const std::map<std::string, std::string>& extra = {},
                                             const std::string& title = BASE_TITLE) const
    {
        auto first = Start({}, extra, [&](ChildProgram& c) { return MappedTitles(c.Pid()) == Only(title); },
                           START_TIMEOUT_MS);
        EXPECT_EQ(MappedTitles(first->Pid()), Only(title)) << first->Stderr();
        return first;
    }

    // Starts a second instance and lets it end.
    std::unique_ptr<ChildProgram> RunSecond(const std::vector<std::string>& args,
                                            const std::map<std::string, std::string>& extra = {}) const
    {
        return Start(args, extra, Never, HANDOFF_TIMEOUT_MS);
    }

    // A second start that handed over and ended by itself, showing nothing.
    static void ExpectHandedOver(ChildProgram& second)
    {
        ASSERT_FALSE(second.Running()) << "the second start is still running";
        EXPECT_EQ(second.ExitCode(), HANDED_OVER_STATUS) << second.Stderr();
        EXPECT_TRUE(MappedTitles(second.Pid()).empty());
    }

    std::string home;
    std::string lockDir;
};

TEST_F(HandoffTest, SecondStartWithoutPathLeavesOneWindow)
{
    auto first = StartFirst();
    auto second = RunSecond({});
    ExpectHandedOver(*second);
    // Raising cannot be seen without a window manager; the one window stays as it was.
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(MappedTitles(first->Pid()), Only(BASE_TITLE));
}

struct PathCase {
    const char* name;
    std::string directory;  // under the test's home
    std::string file;
    bool relative;          // handed over relative to the second start's working directory
    std::map<std::string, std::string> firstEnvironment;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PathHandoffTest : public HandoffTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathHandoffTest, RunningInstanceLoadsThePreset)
{
    const PathCase& c = GetParam();
    const std::string directory = TestHome() + "/" + c.directory;
    WritePreset(directory + "/" + c.file);
    auto first = StartFirst(c.firstEnvironment);

    std::unique_ptr<ChildProgram> second;
    if (c.relative) {
        // The running instance's working directory holds no such file.
        ScopedWorkingDirectory cwd(fs::path(directory).parent_path());
        second = RunSecond({fs::path(c.directory).filename().string() + "/" + c.file});
    } else {
        second = RunSecond({directory + "/" + c.file});
    }
    ExpectHandedOver(*second);

    const std::string expected = TitleWithPreset(fs::path(c.file).stem().string());
    EXPECT_TRUE(WaitUntil([&] { return MappedTitles(first->Pid()) == Only(expected); }, HANDOFF_TIMEOUT_MS))
        << "first instance shows: " << ::testing::PrintToString(MappedTitles(first->Pid()));
}

INSTANTIATE_TEST_SUITE_P(
    Handoff, PathHandoffTest,
    ::testing::Values(PathCase{"Absolute", "presets", "Absolute.mxs", false, {}},
                      PathCase{"Relative", "work/sub", "Relative Set.mxs", true, {}},
                      // UTF-8 on the way whatever the running instance's locale.
                      PathCase{"NonAscii", "Übungen Ω", "Grüße ♪.mxs", false, {{"LANG", "C"}, {"LC_ALL", "C"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandoffTest, BusyWhileTheControllerChoiceIsOpen)
{
    const std::string preset = TestHome() + "/presets/Busy.mxs";
    WritePreset(preset);
    // Two units attached: the first instance's window appears, then asks which one to use.
    const std::multiset<std::string> asking = {BASE_TITLE, CHOICE_TITLE};
    auto first = Start({}, {{"BRK_VIRTUAL_PEDAL_UNITS", "2"}},
                       [&](ChildProgram& c) { return MappedTitles(c.Pid()) == asking; }, START_TIMEOUT_MS);
    ASSERT_EQ(MappedTitles(first->Pid()), asking) << first->Stderr();

    {
        // The busy message: the only window the second start shows, with the program's
        // caption, and the second start waits for it to be answered.
        auto second = Start({preset}, {}, [](ChildProgram& c) { return MappedTitles(c.Pid()) == Only(BASE_TITLE); },
                            HANDOFF_TIMEOUT_MS);
        EXPECT_EQ(MappedTitles(second->Pid()), Only(BASE_TITLE)) << second->Stderr();
        EXPECT_TRUE(second->Running());
        EXPECT_EQ(MappedTitles(first->Pid()), asking);
    }

    // Refused, not queued: the first instance still only asks which unit to use, its window
    // naming no preset.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(MappedTitles(first->Pid()), asking);
}

TEST_F(HandoffTest, NextStartRunsAfterTheInstanceWasKilled)
{
    auto killed = StartFirst();
    killed->Kill(SIGKILL);
    ASSERT_TRUE(killed->WaitForExit(HANDOFF_TIMEOUT_MS));

    // The lock and the socket are left behind, as after a crash.
    std::size_t sockets = 0, files = 0;
    for (const fs::path& entry : HandoffFiles(lockDir))
        ++(S_ISSOCK(Mode(entry)) ? sockets : files);
    ASSERT_EQ(sockets, 1u);
    ASSERT_EQ(files, 1u);

    // And the id it recorded now belongs to a live process (ids are reused): this one.
    for (const fs::path& entry : HandoffFiles(lockDir))
        if (!S_ISSOCK(Mode(entry)))
            std::ofstream(entry, std::ios::trunc) << getpid() << "\n";

    auto next = StartFirst();
    EXPECT_TRUE(next->Running());
    // And it serves: a further start hands over to it and ends.
    auto further = RunSecond({});
    ExpectHandedOver(*further);
    EXPECT_EQ(MappedTitles(next->Pid()), Only(BASE_TITLE));
}

TEST_F(HandoffTest, ClosingTheWindowReleasesLockAndSocket)
{
    auto first = StartFirst();
    ASSERT_FALSE(fs::is_empty(lockDir));
    const unsigned long window = MappedWindowId(first->Pid(), BASE_TITLE);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(AskToClose(window));
    ASSERT_TRUE(first->WaitForExit(HANDOFF_TIMEOUT_MS));
    EXPECT_EQ(first->ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(lockDir));

    auto next = StartFirst();
    EXPECT_TRUE(next->Running());
}

// The reports uploads wrote to the virtual unit (the read-back and the polls left out).
std::size_t UploadReportCount(const std::string& log)
{
    std::size_t count = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(" > ");
        if (at == std::string::npos)
            continue;
        const std::string hex = line.substr(at + 3);
        if (hex.rfind("00 F0 00", 0) != 0 && hex.rfind("00 11", 0) != 0 && hex.rfind("00 F0 F0", 0) != 0)
            ++count;
    }
    return count;
}

// Closing over a slow unit hides the window at once and ends the process only once the last
// upload has reached the unit. A second start in between was answered "ok": the closing
// window logged the preset as loaded, showed nothing, and the unit never received it, while
// the second start reported success. Now it is told that the window is closing, and says so.
TEST_F(HandoffTest, ASecondStartWhileTheWindowClosesIsToldSoAndNothingIsLost)
{
    const std::string loud = home + "/Loud.mxs";
    const std::string live = home + "/Live.mxs";
    WritePreset(loud);
    WritePreset(live);
    const std::string log = home + "/unit.log";
    // A unit this slow takes about eight seconds for an upload: the closing window waits for it.
    const std::map<std::string, std::string> slowUnit = {{"BRK_VIRTUAL_PEDAL_LOG", log},
                                                         {"BRK_VIRTUAL_PEDAL_SWEEP_MS", "0"},
                                                         {"BRK_VIRTUAL_PEDAL_STORE", ""},
                                                         {"BRK_VIRTUAL_PEDAL_CONTROL", ""},
                                                         {"BRK_VIRTUAL_PEDAL_LATENCY_MS", "30"}};
    auto first = Start(
        {loud}, slowUnit, [](ChildProgram& c) { return MappedTitles(c.Pid()) == Only(TitleWithPreset("Loud")); },
        START_TIMEOUT_MS);
    ASSERT_EQ(MappedTitles(first->Pid()), Only(TitleWithPreset("Loud"))) << first->Stderr();
    ASSERT_TRUE(WaitUntil([&] { return UploadReportCount(log) > 0; }, HANDOFF_TIMEOUT_MS))
        << "the preset was never sent";

    first->Kill(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return MappedTitles(first->Pid()).empty(); }, HANDOFF_TIMEOUT_MS));
    ASSERT_TRUE(first->Running()) << "the window closed before its upload was done";

    // The second start's message: the only window it shows, with the program's caption.
    auto second = Start(
        {live}, {}, [](ChildProgram& c) { return MappedTitles(c.Pid()) == Only(BASE_TITLE); }, HANDOFF_TIMEOUT_MS);
    EXPECT_EQ(MappedTitles(second->Pid()), Only(BASE_TITLE)) << "exit status " << second->ExitCode() << "\n"
                                                             << second->Stderr();
    EXPECT_TRUE(first->Running()) << "the second start only spoke once the window had closed";
    const unsigned long message = MappedWindowId(second->Pid(), BASE_TITLE);
    if (message != 0) {
        EXPECT_TRUE(AskToClose(message));
    }
    ASSERT_TRUE(second->WaitForExit(HANDOFF_TIMEOUT_MS));
    EXPECT_NE(second->ExitCode(), 0) << "a path nobody took is reported as handed over";

    ASSERT_TRUE(first->WaitForExit(60000));
    EXPECT_EQ(first->ExitCode(), 0) << first->Stderr();
    EXPECT_EQ(first->Stderr().find("Preset Live loaded"), std::string::npos) << first->Stderr();
    EXPECT_EQ(UploadReportCount(log), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR))
        << "only the first preset's upload, and the whole of it";
}

// Socket inodes of the TCP and UDP endpoints of the machine.
std::set<std::string> NetworkSocketInodes()
{
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 10 && fields >> field; ++i) {
            }
            inodes.insert(field);  // the tenth column
        }
    }
    return inodes;
}

struct EndpointCase {
    const char* name;
    bool firstHasRuntimeDir;  // the first start has the session's runtime folder; the second not, or the other way
};

void PrintTo(const EndpointCase& c, std::ostream* out) { *out << c.name; }

class EndpointTest : public HandoffTest, public ::testing::WithParamInterface<EndpointCase> {};

// The single-instance lock and the socket are where every start of the user finds them: a
// start without XDG_RUNTIME_DIR (and another TMPDIR) meets one with it, both ways round.
TEST_P(EndpointTest, ServiceIsASocketOnlyItsUserCanReachWhateverTheEnvironment)
{
    const std::string runtime = home + "/runtime";
    const std::string temp = home + "/tmp";
    fs::create_directories(runtime);
    fs::create_directories(temp);
    chmod(runtime.c_str(), 0700);
    const std::map<std::string, std::string> withRuntime{{"XDG_RUNTIME_DIR", runtime}};
    const std::map<std::string, std::string> without{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temp}};
    const bool firstHas = GetParam().firstHasRuntimeDir;

    auto first = StartFirst(firstHas ? withRuntime : without);
    EXPECT_EQ(Mode(lockDir), S_IFDIR | 0700);
    const std::string name = "BRKMidiPedalCtrl-" + LoginName();
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator(lockDir)) {
        const std::string file = entry.path().filename().string();
        if (IsUnitLock(entry.path())) {
            EXPECT_EQ(Mode(entry.path()), S_IFREG | 0600) << file;
            continue;
        }
        EXPECT_EQ(file.rfind(name, 0), 0u) << file;
        if (S_ISSOCK(Mode(entry.path()))) {
            sockets.push_back(entry.path());
        } else {
            EXPECT_EQ(Mode(entry.path()), S_IFREG | 0600) << file;  // the lock
        }
    }
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_EQ(Mode(sockets[0]), S_IFSOCK | 0700);

    // No network endpoint at all: nothing of the process is in the machine's TCP/UDP tables.
    const std::set<std::string> network = NetworkSocketInodes();
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(first->Pid()) + "/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (target.rfind("socket:[", 0) == 0) {
            EXPECT_EQ(network.count(target.substr(8, target.size() - 9)), 0u) << target;
        }
    }
    // Nothing in the runtime or the temporary folder.
    EXPECT_TRUE(fs::is_empty(runtime));
    EXPECT_TRUE(fs::is_empty(temp));

    auto second = RunSecond({}, firstHas ? without : withRuntime);
    ExpectHandedOver(*second);
}

INSTANTIATE_TEST_SUITE_P(Handoff, EndpointTest,
                         ::testing::Values(EndpointCase{"FirstWithRuntimeDirectory", true},
                                           EndpointCase{"FirstWithout", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another user made the fallback in the temporary folder first (a stand-in owned by another
// uid): the starts still meet under the home, so one window runs and the second start hands
// over; the squatted folder is left alone.
TEST_F(HandoffTest, AFallbackAnotherUserMadeDoesNotSwitchTheLocksOff)
{
    const std::string temp = home + "/shared-tmp";
    const std::string squatted = temp + "/brk-midi-pedal-" + std::to_string(getuid());
    fs::create_directories(squatted);
    chmod(temp.c_str(), 01777);
    ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temp}};

    auto first = StartFirst(env);
    ExpectHandedOver(*RunSecond({}, env));
    EXPECT_TRUE(first->Running());
    EXPECT_TRUE(fs::is_empty(squatted));
}

std::string SocketPath(const std::string& directory)
{
    return directory + "/BRKMidiPedalCtrl-" + LoginName() + ".socket";
}

// A connection to the instance's socket that sends whatever a test wants, as a local
// program other than this one could.
class RawClient {
public:
    explicit RawClient(const std::string& socketPath) : fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        connected = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient()
    {
        if (fd >= 0)
            close(fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected; }

    // Sends as much as the peer takes; it may hang up on the way.
    void Send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }

    // Whatever the instance sent before it closed the connection; none while it keeps it
    // open for `timeoutMs`.
    std::optional<std::string> ReplyBeforeClose(int timeoutMs)
    {
        std::string reply;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char buffer[256];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return reply;  // closed (or reset, after a request it refused to read)
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd;
    bool connected = false;
};

// Resident memory of a process, in KiB.
long ResidentKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

std::size_t OpenDescriptors(int pid)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++count;
    return count;
}

struct HostileRequest {
    const char* name;
    std::string bytes;
};

void PrintTo(const HostileRequest& c, std::ostream* out) { *out << c.name; }

class HostileRequestTest : public HandoffTest, public ::testing::WithParamInterface<HostileRequest> {};

// Each is dropped without an answer, and the window goes on serving second starts.
TEST_P(HostileRequestTest, IsDroppedWithoutAReplyAndTheWindowServesOn)
{
    auto first = StartFirst();
    {
        RawClient client(SocketPath(lockDir));
        ASSERT_TRUE(client.Connected());
        client.Send(GetParam().bytes);
        EXPECT_EQ(client.ReplyBeforeClose(HANDOFF_TIMEOUT_MS), std::string());
    }
    const std::string preset = TestHome() + "/presets/After.mxs";
    WritePreset(preset);
    ExpectHandedOver(*RunSecond({preset}));
    EXPECT_TRUE(WaitUntil([&] { return MappedTitles(first->Pid()) == Only(TitleWithPreset("After")); },
                          HANDOFF_TIMEOUT_MS));
}

INSTANTIATE_TEST_SUITE_P(
    Handoff, HostileRequestTest,
    ::testing::Values(
        // The toolkit's old protocol: a command byte and a size the old server allocated at once.
        HostileRequest{"HugeSizeClaim", std::string("\x05\xf0\xff\xff\xff\xff\xff\xff\x7f", 9)},
        HostileRequest{"MegabytePath", "/" + std::string(1024 * 1024, 'a') + std::string(1, '\0')},
        HostileRequest{"NotUtf8", std::string("/tmp/\xff\xfe.mxs\0", 12)},
        HostileRequest{"TwoRequests", std::string("/a.mxs\0/b.mxs\0", 14)},
        HostileRequest{"Silent", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandoffTest, ACrowdOfSilentConnectionsNeitherHoldsTheWindowNorItsMemory)
{
    auto first = StartFirst();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long before = ResidentKiB(first->Pid());
    ASSERT_GT(before, 0);
    const std::size_t descriptorsBefore = OpenDescriptors(first->Pid());

    constexpr int CROWD = 2000;
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < CROWD; ++i) {
        crowd.push_back(std::make_unique<RawClient>(SocketPath(lockDir)));
        ASSERT_TRUE(crowd.back()->Connected()) << i;
    }
    // The instance holds a bounded number of them at once (the margin is for descriptors the
    // toolkit may open meanwhile; 2000 held connections would be far beyond it).
    constexpr std::size_t MARGIN = 32;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(OpenDescriptors(first->Pid()), descriptorsBefore + HANDOFF_MAX_CONNECTIONS + MARGIN);
    // Still connected, all of them: the next start is served all the same.
    const std::string preset = TestHome() + "/presets/Crowd.mxs";
    WritePreset(preset);
    ExpectHandedOver(*RunSecond({preset}));
    EXPECT_TRUE(WaitUntil([&] { return MappedTitles(first->Pid()) == Only(TitleWithPreset("Crowd")); },
                          HANDOFF_TIMEOUT_MS));
    // Room for the loaded preset's redrawing; a request buffer per held connection, or one
    // sized by what a peer claims, would be far beyond it.
    constexpr long ALLOWED_GROWTH_KIB = 16 * 1024;
    EXPECT_LT(ResidentKiB(first->Pid()) - before, ALLOWED_GROWTH_KIB);
}

TEST_F(HandoffTest, ClosingTheWindowWithASilentClientConnectedEndsTheProcess)
{
    auto first = StartFirst();
    RawClient silent(SocketPath(lockDir));
    ASSERT_TRUE(silent.Connected());
    RawClient partial(SocketPath(lockDir));
    ASSERT_TRUE(partial.Connected());
    partial.Send("/half/a/path");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const unsigned long window = MappedWindowId(first->Pid(), BASE_TITLE);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(AskToClose(window));
    ASSERT_TRUE(first->WaitForExit(HANDOFF_TIMEOUT_MS));
    EXPECT_EQ(first->ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(lockDir));
}

// A home so deep that the socket's path does not fit a socket's address: the instances still
// meet there (through the folder's descriptor), and the second start's preset opens.
TEST_F(HandoffTest, AHomeTooDeepForASocketAddressStillHandsOver)
{
    std::string deep = home;
    while (deep.size() < 120)
        deep += "/deeper-and-deeper";
    fs::create_directories(deep);
    const std::string deepLocks = LockDirectoryOf(deep);
    ASSERT_FALSE(FitsSocketAddress(SocketPath(deepLocks)));
    const std::map<std::string, std::string> env{{"HOME", deep}};

    auto first = StartFirst(env);
    EXPECT_TRUE(S_ISSOCK(Mode(SocketPath(deepLocks))));

    const std::string preset = TestHome() + "/presets/Deep.mxs";
    WritePreset(preset);
    ExpectHandedOver(*RunSecond({preset}, env));
    EXPECT_TRUE(WaitUntil([&] { return MappedTitles(first->Pid()) == Only(TitleWithPreset("Deep")); },
                          HANDOFF_TIMEOUT_MS));
}

// No socket can be made (a folder is in its place): the first start then holds no lock either,
// and a later start opens its own window with its preset instead of reporting "busy".
TEST_F(HandoffTest, WithoutASocketNoStartIsTurnedAway)
{
    fs::create_directories(SocketPath(lockDir));
    auto first = StartFirst();
    const std::string preset = TestHome() + "/presets/Alone.mxs";
    WritePreset(preset);
    const std::string title = TitleWithPreset("Alone");
    auto second =
        Start({preset}, {}, [&](ChildProgram& c) { return MappedTitles(c.Pid()) == Only(title); }, START_TIMEOUT_MS);
    EXPECT_EQ(MappedTitles(second->Pid()), Only(title)) << second->Stderr();
    EXPECT_TRUE(first->Running());
    EXPECT_TRUE(second->Running());
}

struct UnreadablePreset {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // makes it, returns its path
};

void PrintTo(const UnreadablePreset& c, std::ostream* out) { *out << c.name; }

class UnreadablePresetTest : public HandoffTest, public ::testing::WithParamInterface<UnreadablePreset> {};

// Refused by the running window, which then takes the next start's preset at once.
TEST_P(UnreadablePresetTest, HandedOverIsRefusedAndTheNextStartIsServed)
{
    const std::string dir = TestHome() + "/unreadable-" + GetParam().name;
    fs::create_directories(dir);
    const std::string path = GetParam().make(dir);
    auto first = StartFirst();
    ExpectHandedOver(*RunSecond({path}));

    const std::string preset = TestHome() + "/presets/Next.mxs";
    WritePreset(preset);
    ExpectHandedOver(*RunSecond({preset}));
    EXPECT_TRUE(WaitUntil([&] { return MappedTitles(first->Pid()) == Only(TitleWithPreset("Next")); },
                          HANDOFF_TIMEOUT_MS));
}

INSTANTIATE_TEST_SUITE_P(
    Handoff, UnreadablePresetTest,
    ::testing::Values(UnreadablePreset{"Fifo",
                                       [](const std::string& dir) {
                                           const std::string path = dir + "/fifo.mxs";
                                           mkfifo(path.c_str(), 0600);
                                           return path;
                                       }},
                      UnreadablePreset{"DevZero", [](const std::string&) { return std::string("/dev/zero"); }},
                      UnreadablePreset{"Directory",
                                       [](const std::string& dir) {
                                           fs::create_directories(dir + "/folder.mxs");
                                           return dir + "/folder.mxs";
                                       }},
                      UnreadablePreset{"MegabyteFile",
                                       [](const std::string& dir) {
                                           const std::string path = dir + "/huge.mxs";
                                           std::ofstream(path, std::ios::binary) << std::string(1024 * 1024, 'x');
                                           return path;
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// The running instance is this test process, so that its log pane can be read: the same
// lock, service and window as the program's, and the real executable as the second start.
// Raising is counted on its way to the toolkit: without a window manager it has no effect
// that could be seen.
class InProcessHandoffTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        static int counter = 0;
        home = TestHome() + "/p" + std::to_string(++counter);
        fs::create_directories(home);
        const char* previous = std::getenv(LOCK_DIR_VARIABLE);
        previousLocks = previous ? previous : "";
        // The second starts this test makes inherit it, and find this process's lock.
        setenv(LOCK_DIR_VARIABLE, LockDirectoryOf(home).c_str(), 1);

        MainFrameTest::SetUp();
        wxTheApp->SetTopWindow(frame);
        const auto endpoint = FindHandoffEndpoint();
        ASSERT_TRUE(endpoint);
        socketPath = endpoint->servicePath.utf8_string();
        ASSERT_EQ(instanceLock.TryTake(endpoint->lockPath.utf8_string(), InstanceLockText()), LockFile::Outcome::Taken);
        server = OfferHandoffService(endpoint->servicePath, [this](wxTopLevelWindow& window, const std::string& token) {
            ++raised;
            raisedWith = token;
            RaiseWithToolkit(window, token);
        });
        ASSERT_TRUE(server);
    }

    void TearDown() override
    {
        // A handoff this test's loop never came to apply (it failed first) is applied now,
        // while the raise it calls still has this fixture to count in.
        wxTheApp->ProcessPendingEvents();
        server.reset();
        instanceLock.Release();
        MainFrameTest::TearDown();
        setenv(LOCK_DIR_VARIABLE, previousLocks.c_str(), 1);
    }

    // The running instance applies a handoff from its loop once the reply has gone: runs the
    // loop until nothing queued is left, the handoff the reply was for among it. A loop run
    // for a while instead may end before the queue's turn on a loaded machine; the handoff
    // then ran in the next test, its raise counted on this fixture after it had gone.
    static void ApplyWhatWasHandedOver()
    {
        EXPECT_TRUE(RunEventLoopUntil([] { return !wxTheApp->HasPendingEvents(); }, EVENT_DEADLINE_MS))
            << "events stay queued";
    }

    // Runs this process's loop, which serves the handoff, until the second start ends.
    void HandOver(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra = {})
    {
        std::map<std::string, std::string> env = VirtualUnitEnvironment();
        for (const auto& [name, value] : extra)
            env[name] = value;
        auto second = StartSettled([&] { return std::make_unique<ChildProgram>(BRK_EXECUTABLE, args, env); }, Never,
                                   HANDOFF_TIMEOUT_MS, RunEventLoopUntil);
        ASSERT_FALSE(second->Running());
        EXPECT_EQ(second->ExitCode(), HANDED_OVER_STATUS) << second->Stderr();
        ApplyWhatWasHandedOver();
    }

    // One request from another thread, this thread's loop serving it meanwhile; the reply.
    std::optional<HandoffReply> Request(const std::string& path)
    {
        std::optional<HandoffReply> reply;
        std::atomic<bool> done{false};
        std::thread client([&] {
            reply = RequestHandoff(socketPath, path, HANDOFF_TIMEOUT_MS);
            done = true;
        });
        RunEventLoopUntil([&] { return done.load(); }, 2 * HANDOFF_TIMEOUT_MS);
        client.join();
        ApplyWhatWasHandedOver();
        return reply;
    }

    std::string home;
    std::string previousLocks;
    std::string socketPath;
    LockFile instanceLock;
    std::unique_ptr<HandoffServer> server;
    int raised = 0;
    std::string raisedWith;
};

TEST_F(InProcessHandoffTest, HandedPathIsLoadedAndLoggedWithoutRaising)
{
    const std::string preset = TestHome() + "/presets/Stage Ω.mxs";
    WritePreset(preset);
    HandOver({preset});
    EXPECT_EQ(frame->GetTitle().utf8_string(), TitleWithPreset("Stage Ω"));
    const std::vector<std::string> log = LogMessages(frame);
    EXPECT_NE(std::find(log.begin(), log.end(), "Preset Stage Ω loaded"), log.end()) << log.back();
    EXPECT_EQ(raised, 0);
}

TEST_F(InProcessHandoffTest, EmptyPathRaisesTheWindowAndLoadsNothing)
{
    const std::vector<std::string> before = LogMessages(frame);
    HandOver({});
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(frame->GetTitle().utf8_string(), BASE_TITLE);
    EXPECT_EQ(LogMessages(frame), before);
}

// The second start passes on the activation token the desktop started it with, so that the
// running window may come to the front where the compositor asks for one (Wayland); a value
// that is no token stays behind, and the window is raised all the same.
TEST_F(InProcessHandoffTest, TheSecondStartsActivationTokenReachesTheRaise)
{
    const struct {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string token;
    } cases[] = {
        {"Wayland's token", {{"XDG_ACTIVATION_TOKEN", "wl-token_0123"}}, "wl-token_0123"},
        {"an X11 startup id",
         {{"DESKTOP_STARTUP_ID", "launcher-42-host-brk_TIME1234"}},
         "launcher-42-host-brk_TIME1234"},
        {"both: Wayland's first", {{"XDG_ACTIVATION_TOKEN", "wl"}, {"DESKTOP_STARTUP_ID", "x11_TIME1"}}, "wl"},
        {"no token", {}, ""},
        {"a token with a space", {{"XDG_ACTIVATION_TOKEN", "not a token"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = raised;
        raisedWith = "unset";
        std::map<std::string, std::string> environment = {{"XDG_ACTIVATION_TOKEN", ""}, {"DESKTOP_STARTUP_ID", ""}};
        for (const auto& [name, value] : c.environment)
            environment[name] = value;
        HandOver({}, environment);
        EXPECT_EQ(raised, before + 1);
        EXPECT_EQ(raisedWith, c.token);
    }
}

// A peer that is not this program may send bytes that are no path: dropped unanswered,
// and nothing of them reaches the window.
TEST_F(InProcessHandoffTest, ARequestThatIsNoTextLoadsNothing)
{
    const std::vector<std::string> before = LogMessages(frame);
    RawClient client(socketPath);
    ASSERT_TRUE(client.Connected());
    client.Send(std::string("/x\xff.mxs\0", 8));
    std::optional<std::string> reply;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        reply = client.ReplyBeforeClose(HANDOFF_TIMEOUT_MS);
        done = true;
    });
    RunEventLoopUntil([&] { return done.load(); }, 2 * HANDOFF_TIMEOUT_MS);
    reader.join();
    RunEventLoopFor(100);
    EXPECT_EQ(reply, std::string());
    EXPECT_EQ(frame->GetTitle().utf8_string(), BASE_TITLE);
    EXPECT_EQ(LogMessages(frame), before);
    EXPECT_EQ(raised, 0);
}

// The box a second start shows when the running instance does not take its path.
TEST(HandoffBusyMessage, AsksToCloseDialogsAndRetry)
{
    std::string message;
    AnswerNextMessageBoxWithOk(message);
    EXPECT_FALSE(HandOverToRunningInstance(TestHome() + "/nobody-listens.socket", "/some/preset.mxs"))
        << "a path nobody took is a failure";
    EXPECT_EQ(message,
              "Sorry, the existing instance may be too busy to respond.\nPlease close any open dialogs and retry.");
}

// The box a second start shows when the running window is closing: not "busy", since
// retrying at once meets the same closing window.
TEST(HandoffClosingMessage, SaysTheRunningWindowIsClosing)
{
    // The running instance's end on a thread of its own: the second start's request waits for
    // its reply on this one.
    const std::string socketPath = TestHome() + "/closing.socket";
    const int listenFd = ListenForHandoffs(socketPath);
    ASSERT_GE(listenFd, 0);
    std::thread closingInstance([listenFd] {
        pollfd ready{listenFd, POLLIN, 0};
        if (poll(&ready, 1, HANDOFF_TIMEOUT_MS) <= 0)
            return;
        const int fd = accept(listenFd, nullptr, nullptr);
        std::string request;
        char buffer[256];
        for (ssize_t n; request.find('\0') == std::string::npos && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            request.append(buffer, static_cast<std::size_t>(n));
        const std::string reply = HandoffReplyText(HandoffReply::closing);
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(fd);
    });
    std::string message;
    AnswerNextMessageBoxWithOk(message);
    EXPECT_FALSE(HandOverToRunningInstance(wxString::FromUTF8(socketPath), "/some/preset.mxs"))
        << "a path nobody took is a failure";
    closingInstance.join();
    close(listenFd);
    EXPECT_EQ(message,
              "The window already running is closing and takes nothing more.\nPlease start the program again "
              "once it has closed.");
}

// A path longer than the handoff carries is not sent, and not called "busy" either: retrying
// would not help. The running instance hears nothing of it.
TEST_F(InProcessHandoffTest, APathTooLongForTheHandoffGetsItsOwnMessage)
{
    const std::vector<std::string> before = LogMessages(frame);
    const wxString tooLong = "/" + wxString('d', HANDOFF_MAX_PATH_BYTES - 10) + "/Stage.mxs";
    ASSERT_EQ(tooLong.utf8_string().size(), HANDOFF_MAX_PATH_BYTES + 1);
    std::string message;
    AnswerNextMessageBoxWithOk(message);
    EXPECT_FALSE(HandOverToRunningInstance(wxString::FromUTF8(socketPath), tooLong));
    EXPECT_EQ(message, "The path of Stage.mxs is too long to hand over to the window already running (4097 bytes; at "
                       "most 4096).");
    RunEventLoopFor(100);
    EXPECT_EQ(LogMessages(frame), before);
    EXPECT_EQ(server->OpenConnections(), 0u);
}

// The toolkit leaves out an argument it cannot convert; the program finds it among the
// command line's bytes to say so, its stray bytes written out.
TEST(UnconvertedArguments, AreFoundAndShownWithTheirStrayBytes)
{
    const std::vector<std::string> arguments = {"plain.mxs", "Stage \xCE\xA9.mxs", "bad\xFF.mxs",
                                                "\xCE\xA9\xCE.mxs", "cut\xE2\x82"};
    EXPECT_EQ(ArgumentsNotUtf8(arguments),
              (std::vector<std::string>{"bad\\xFF.mxs", "\xCE\xA9\\xCE.mxs", "cut\\xE2\\x82"}));
}

// Every kind of modal dialog the window shows; each is open when the handoff arrives.
struct ModalDialogCase {
    const char* name;
    std::function<void(MidiMainFrame*)> show;  // returns when the dialog has been closed
};

void PrintTo(const ModalDialogCase& c, std::ostream* out) { *out << c.name; }

class ModalDialogHandoffTest : public InProcessHandoffTest, public ::testing::WithParamInterface<ModalDialogCase> {};

TEST_P(ModalDialogHandoffTest, HandoffIsRefusedWhileTheDialogIsOpen)
{
    const std::string preset = TestHome() + "/presets/Under.mxs";
    WritePreset(preset);
    const wxString title = frame->GetTitle();
    std::optional<HandoffReply> reply;
    bool titleUnchanged = false;
    OnNextModalDialog([&](wxDialog* dialog) {
        reply = Request(preset);
        titleUnchanged = frame->GetTitle() == title;
        CloseModalDialog(dialog, wxID_CANCEL);
    });
    GetParam().show(frame);
    RunEventLoopFor(100);
    EXPECT_EQ(reply, HandoffReply::busy);
    EXPECT_TRUE(titleUnchanged);
    EXPECT_EQ(frame->GetTitle(), title);

    // Closed, the dialog no longer stands in the way.
    EXPECT_EQ(Request(preset), HandoffReply::ok);
    EXPECT_EQ(frame->GetTitle().utf8_string(), TitleWithPreset("Under"));
}

void Press(MidiMainFrame* frame, wxEventType type, int id) { MainFrameProbe(frame).Command(type, id); }

INSTANTIATE_TEST_SUITE_P(
    Handoff, ModalDialogHandoffTest,
    ::testing::Values(
        ModalDialogCase{"SaveChooser", [](MidiMainFrame* f) { Press(f, wxEVT_BUTTON, wxID_SAVE); }},
        ModalDialogCase{"LoadChooser", [](MidiMainFrame* f) { Press(f, wxEVT_BUTTON, wxID_OPEN); }},
        ModalDialogCase{"AboutBox", [](MidiMainFrame* f) { Press(f, wxEVT_MENU, wxID_ABOUT); }},
        ModalDialogCase{"MessageBox",
                        [](MidiMainFrame* f) { wxMessageBox("A question", BASE_TITLE, wxYES_NO, f); }},
        ModalDialogCase{"ToolkitDialog",
                        [](MidiMainFrame* f) {
                            wxDialog dialog(f, wxID_ANY, "A dialog of the toolkit's own");
                            dialog.ShowModal();
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The X library last: its macros (None, Bool, Status, Success, ...) stay out of everything above.
#include <dlfcn.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The X library's functions, taken from the copy the toolkit has loaded (the tests do not
// link it themselves), and one connection of their own for the whole test process. A new
// client for every look, dozens a second while waiting, makes the server turn other
// clients away now and then, the programs under test among them.
struct Xlib {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XFree) free = nullptr;
    Display* display = nullptr;
};

template <typename Function>
bool Load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

Xlib* X()
{
    static Xlib x = [] {
        Xlib loaded;
        const bool complete =
            Load(loaded.openDisplay, "XOpenDisplay") && Load(loaded.defaultRootWindow, "XDefaultRootWindow") &&
            Load(loaded.queryTree, "XQueryTree") && Load(loaded.getWindowAttributes, "XGetWindowAttributes") &&
            Load(loaded.getWindowProperty, "XGetWindowProperty") && Load(loaded.internAtom, "XInternAtom") &&
            Load(loaded.sendEvent, "XSendEvent") && Load(loaded.setErrorHandler, "XSetErrorHandler") &&
            Load(loaded.sync, "XSync") && Load(loaded.free, "XFree");
        if (complete)
            loaded.display = loaded.openDisplay(nullptr);
        return loaded;
    }();
    return x.display ? &x : nullptr;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The other processes' windows come and go while they are read: an error about a window
// that has just gone is expected, and must not reach the toolkit's handler.
class IgnoredErrors {
public:
    explicit IgnoredErrors(Xlib& x) : x(x), previous(x.setErrorHandler(IgnoreError)) {}
    ~IgnoredErrors()
    {
        x.sync(x.display, False);
        x.setErrorHandler(previous);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    Xlib& x;
    XErrorHandler previous;
};

// A window property's items: 32-bit ones come as longs, 8-bit ones as bytes.
template <typename Item>
std::vector<Item> Property(Xlib& x, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    if (x.getWindowProperty(x.display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                            &remaining, &data) == Success &&
        data) {
        if (actualType == type && format == (sizeof(Item) == 1 ? 8 : 32))
            items.assign(reinterpret_cast<const Item*>(data), reinterpret_cast<const Item*>(data) + count);
        x.free(data);
    }
    return items;
}

std::vector<TopWindow> TopWindows()
{
    std::vector<TopWindow> windows;
    Xlib* x = X();
    if (!x)
        return windows;
    IgnoredErrors ignored(*x);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!x->queryTree(x->display, x->defaultRootWindow(x->display), &root, &parent, &children, &count))
        return windows;
    const Atom pid = x->internAtom(x->display, "_NET_WM_PID", False);
    const Atom name = x->internAtom(x->display, "_NET_WM_NAME", False);
    const Atom utf8 = x->internAtom(x->display, "UTF8_STRING", False);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!x->getWindowAttributes(x->display, children[i], &attributes))
            continue;  // gone
        TopWindow window;
        window.id = children[i];
        window.mapped = attributes.map_state == IsViewable;
        window.popup = attributes.override_redirect != 0;
        const std::vector<long> pids = Property<long>(*x, children[i], pid, XA_CARDINAL);
        if (pids.size() == 1)
            window.pid = pids[0];
        const std::vector<char> title = Property<char>(*x, children[i], name, utf8);
        window.title.assign(title.begin(), title.end());
        windows.push_back(window);
    }
    if (children)
        x->free(children);
    return windows;
}

// WM_DELETE_WINDOW, which the toolkit answers like a click on the close box. It needs no
// keyboard focus or pointer, which the tests running alongside may be using.
bool AskToClose(unsigned long window)
{
    Xlib* x = X();
    if (!x)
        return false;
    IgnoredErrors ignored(*x);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x->internAtom(x->display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x->internAtom(x->display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return x->sendEvent(x->display, window, False, NoEventMask, &event) != 0;
}

}  // namespace
