// Two starts of the program: the second hands its preset path to the running instance over
// a private Unix-domain socket and exits; a busy instance, a killed one, a closed one and an
// untrusted private directory. The instances are real processes of the executable, watched
// from outside through their windows and files; where the running instance's log pane must
// be read, this test process plays the running instance with the program's own classes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "app/instance_handoff.h"
#include "harness/gui_harness.h"
#include "presets/preset_cipher.h"
#include "presets/preset_format.h"
#include "ui/main_frame.h"

namespace {

namespace fs = std::filesystem;

constexpr int START_TIMEOUT_MS = 10000;
constexpr int HANDOFF_TIMEOUT_MS = 5000;
// What the toolkit's entry returns when start-up ends early, as a handing-off start does.
constexpr int EARLY_END_STATUS = 255;
constexpr const char* CHOICE_TITLE = "Select controller";

// A top-level window of the X server, with the process that made it.
struct TopWindow {
    unsigned long id = 0;
    long pid = -1;
    std::string title;
    bool mapped = false;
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
        if (window.mapped && window.pid == pid)
            titles.insert(window.title);
    return titles;
}

unsigned long MappedWindowId(int pid, const std::string& title)
{
    for (const TopWindow& window : TopWindows())
        if (window.mapped && window.pid == pid && window.title == title)
            return window.id;
    return 0;
}

// Polls `done` every 50 ms; these tests watch other processes, with no loop of their own.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::multiset<std::string> Only(const std::string& title) { return {title}; }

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

// Each test gets a runtime directory of its own, so that nothing one test leaves behind
// (a killed instance's lock) meets the next.
class HandoffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        runtimeDir = TestHome() + "/handoff-runtime-" + std::to_string(++counter);
        fs::create_directories(runtimeDir);
        chmod(runtimeDir.c_str(), 0700);
    }

    // Starts the program in this test's environment once `settled` holds for it.
    std::unique_ptr<ChildProgram> Start(const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& extra,
                                        const std::function<bool(ChildProgram&)>& settled, int timeoutMs) const
    {
        std::map<std::string, std::string> env = VirtualUnitEnvironment();
        env["XDG_RUNTIME_DIR"] = runtimeDir;
        for (const auto& [name, value] : extra)
            env[name] = value;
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
        EXPECT_EQ(second.ExitCode(), EARLY_END_STATUS) << second.Stderr();
        EXPECT_TRUE(MappedTitles(second.Pid()).empty());
    }

    std::string runtimeDir;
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
    // Two units attached: the first instance asks which one before its window appears.
    auto first = StartFirst({{"BRK_VIRTUAL_PEDAL_UNITS", "2"}}, CHOICE_TITLE);

    {
        // The busy message: the only window the second start shows, with the program's
        // caption, and the second start waits for it to be answered.
        auto second = Start({preset}, {}, [](ChildProgram& c) { return MappedTitles(c.Pid()) == Only(BASE_TITLE); },
                            HANDOFF_TIMEOUT_MS);
        EXPECT_EQ(MappedTitles(second->Pid()), Only(BASE_TITLE)) << second->Stderr();
        EXPECT_TRUE(second->Running());
        EXPECT_EQ(MappedTitles(first->Pid()), Only(CHOICE_TITLE));
    }

    // Refused, not queued: the first instance still only asks which unit to use.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(MappedTitles(first->Pid()), Only(CHOICE_TITLE));
}

TEST_F(HandoffTest, NextStartRunsAfterTheInstanceWasKilled)
{
    auto killed = StartFirst();
    killed->Kill(SIGKILL);
    ASSERT_TRUE(killed->WaitForExit(HANDOFF_TIMEOUT_MS));

    // The lock and the socket are left behind, as after a crash.
    std::size_t sockets = 0, files = 0;
    for (const auto& entry : fs::directory_iterator(runtimeDir))
        ++(S_ISSOCK(Mode(entry.path())) ? sockets : files);
    ASSERT_EQ(sockets, 1u);
    ASSERT_EQ(files, 1u);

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
    ASSERT_FALSE(fs::is_empty(runtimeDir));
    const unsigned long window = MappedWindowId(first->Pid(), BASE_TITLE);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(AskToClose(window));
    ASSERT_TRUE(first->WaitForExit(HANDOFF_TIMEOUT_MS));
    EXPECT_EQ(first->ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(runtimeDir));

    auto next = StartFirst();
    EXPECT_TRUE(next->Running());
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
    bool runtimeDirSet;
};

void PrintTo(const EndpointCase& c, std::ostream* out) { *out << c.name; }

class EndpointTest : public HandoffTest, public ::testing::WithParamInterface<EndpointCase> {};

TEST_P(EndpointTest, ServiceIsASocketOnlyItsUserCanReach)
{
    const std::string temp = TestHome() + "/tmp-" + GetParam().name;
    fs::create_directories(temp);
    std::map<std::string, std::string> env{{"TMPDIR", temp}};
    if (!GetParam().runtimeDirSet)
        env["XDG_RUNTIME_DIR"] = "";
    const std::string directory =
        GetParam().runtimeDirSet ? runtimeDir : temp + "/brk-midi-pedal-" + std::to_string(getuid());

    auto first = StartFirst(env);
    EXPECT_EQ(Mode(directory), S_IFDIR | 0700);
    const std::string name = "BRKMidiPedalCtrl-" + LoginName();
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string file = entry.path().filename().string();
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

    if (GetParam().runtimeDirSet) {
        EXPECT_FALSE(fs::exists(temp + "/brk-midi-pedal-" + std::to_string(getuid())));
    }

    auto second = RunSecond({}, env);
    ExpectHandedOver(*second);
}

INSTANTIATE_TEST_SUITE_P(Handoff, EndpointTest,
                         ::testing::Values(EndpointCase{"RuntimeDirectory", true}, EndpointCase{"Fallback", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandoffTest, UntrustedFallbackDirectoryMeansNoHandoff)
{
    // Someone put a link where the private directory belongs, to a directory of their choice.
    const std::string temp = TestHome() + "/tmp-untrusted";
    const std::string decoy = TestHome() + "/decoy";
    fs::create_directories(temp);
    fs::create_directories(decoy);
    chmod(decoy.c_str(), 0700);
    fs::create_directory_symlink(decoy, temp + "/brk-midi-pedal-" + std::to_string(getuid()));
    const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temp}};

    auto first = StartFirst(env);
    auto second = StartFirst(env);
    EXPECT_TRUE(first->Running());
    EXPECT_TRUE(second->Running());
    EXPECT_TRUE(fs::is_empty(decoy));
}

// The test process talks to a running instance directly, as a start of another program could.
TEST_F(HandoffTest, TopicInAnyLetterCase)
{
    auto first = StartFirst();
    const std::string socket = runtimeDir + "/BRKMidiPedalCtrl-" + LoginName() + ".socket";
    ASSERT_TRUE(S_ISSOCK(Mode(socket)));

    struct TopicCase {
        const char* topic;
        bool accepted;
    };
    for (const TopicCase& c : {TopicCase{"BRKMidiPedalCtrl", true}, TopicCase{"brkmidipedalctrl", true},
                               TopicCase{"BRKMIDIPEDALCTRL", true}, TopicCase{"BRKMidiPedal", false},
                               TopicCase{"", false}}) {
        SCOPED_TRACE(c.topic);
        MidiClient client;
        std::unique_ptr<wxConnectionBase> connection(client.MakeConnection("localhost", socket, c.topic));
        EXPECT_EQ(connection != nullptr, c.accepted);
        if (connection)
            connection->Disconnect();
    }

    // Refusals leave the instance as it was, and able to serve.
    MidiClient client;
    std::unique_ptr<wxConnectionBase> connection(client.MakeConnection("localhost", socket, "BRKMidiPedalCtrl"));
    EXPECT_TRUE(connection);
    EXPECT_EQ(MappedTitles(first->Pid()), Only(BASE_TITLE));
}

// The running instance is this test process, so that its log pane can be read: the same
// lock, service and window as the program's, and the real executable as the second start.
class InProcessHandoffTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        static int counter = 0;
        runtimeDir = TestHome() + "/in-process-runtime-" + std::to_string(++counter);
        fs::create_directories(runtimeDir);
        chmod(runtimeDir.c_str(), 0700);
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        previousRuntimeDir = previous ? previous : "";
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);

        MainFrameTest::SetUp();
        wxTheApp->SetTopWindow(frame);
        const auto endpoint = FindHandoffEndpoint();
        ASSERT_TRUE(endpoint);
        checker = std::make_unique<wxSingleInstanceChecker>();
        ASSERT_TRUE(checker->Create(endpoint->lockName, endpoint->directory));
        ASSERT_FALSE(checker->IsAnotherRunning());
        server = OfferHandoffService(endpoint->servicePath);
        ASSERT_TRUE(server);
    }

    void TearDown() override
    {
        server.reset();
        checker.reset();
        MainFrameTest::TearDown();
        setenv("XDG_RUNTIME_DIR", previousRuntimeDir.c_str(), 1);
    }

    // Runs this process's loop, which serves the handoff, until the second start ends.
    void HandOver(const std::vector<std::string>& args)
    {
        auto second = StartSettled(
            [&] { return std::make_unique<ChildProgram>(BRK_EXECUTABLE, args, VirtualUnitEnvironment()); }, Never,
            HANDOFF_TIMEOUT_MS, RunEventLoopUntil);
        ASSERT_FALSE(second->Running());
        EXPECT_EQ(second->ExitCode(), EARLY_END_STATUS) << second->Stderr();
        RunEventLoopFor(200);
    }

    std::string runtimeDir;
    std::string previousRuntimeDir;
    std::unique_ptr<wxSingleInstanceChecker> checker;
    std::unique_ptr<MidiServer> server;
};

TEST_F(InProcessHandoffTest, HandedPathIsLoadedAndLogged)
{
    const std::string preset = TestHome() + "/presets/Stage Ω.mxs";
    WritePreset(preset);
    HandOver({preset});
    EXPECT_EQ(frame->GetTitle().utf8_string(), TitleWithPreset("Stage Ω"));
    const std::vector<std::string> log = LogMessages(frame);
    EXPECT_NE(std::find(log.begin(), log.end(), "Preset Stage Ω loaded"), log.end()) << log.back();
}

// A peer that is not this program may send data of any kind: only text is taken for a
// path, and nothing else reaches the toolkit's text helper (which would assert).
TEST_F(InProcessHandoffTest, DataThatIsNoTextIsIgnored)
{
    const std::vector<std::string> before = LogMessages(frame);
    MidiConnection connection;
    connection.SetConnected(false);  // made here, not by a server: nothing to disconnect
    const char odd[] = {'/', 'x', '\0'};
    EXPECT_FALSE(connection.OnExecute("BRKMidiPedalCtrl", odd, sizeof odd, wxIPC_PRIVATE));
    EXPECT_FALSE(connection.OnExecute("BRKMidiPedalCtrl", odd, sizeof odd, wxIPC_UNICODETEXT));
    EXPECT_EQ(frame->GetTitle().utf8_string(), BASE_TITLE);
    EXPECT_EQ(LogMessages(frame), before);
}

TEST_F(InProcessHandoffTest, EmptyPathLoadsNothing)
{
    const std::vector<std::string> before = LogMessages(frame);
    HandOver({});
    EXPECT_EQ(frame->GetTitle().utf8_string(), BASE_TITLE);
    EXPECT_EQ(LogMessages(frame), before);
}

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
