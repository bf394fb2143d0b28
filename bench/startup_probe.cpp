// Start-up time and memory of GUI programs under X: each program is started many times,
// alternating with the others, and timed from its start to the moment the X server maps
// its first top-level window, seen as a MapNotify on the root window with the window's
// _NET_WM_PID naming the child. A window manager would reparent the window before mapping
// it, so the display must have none, as a plain Xvfb. After a settling time the program's
// resident memory at rest (VmRSS) and its peak so far (VmHWM) are read, and the window is
// asked to close as a window manager would. The processor time its threads had used when the window mapped is taken
// too: it varies less than the elapsed time on a busy machine and tells waiting from working;
// and so is the time its threads had waited, ready to run, for a processor that other
// programs held: on a loaded machine that is what stretches the elapsed time most.
//
//   startup_probe [--runs N] [--settle-ms MS] [--preload LIBRARY] [--log FILE]
//                 [--env NAME VARIABLE=VALUE]... NAME=PROGRAM...
//
// Every program is started the same way: same environment, LD_PRELOAD=LIBRARY added when
// given, standard output and error to FILE (or /dev/null); --env adds a variable to the
// environment of the program called NAME only (the same program file may be given twice
// under two names, to compare it with itself under two conditions). Each round starts every
// program once, in the order given; one warm-up round is not counted. Prints one line per
// program:
//   NAME map_ms=<median> cpu_ms=<median> ready_ms=<median> rss_kb=<median> hwm_kb=<median> runs=<N>
//        maps=<ms,...> rsss=<kB,...> hwms=<kB,...>
// and exits non-zero when any start fails to map a window in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAP_TIMEOUT_MS = 20000;
constexpr int CLOSE_TIMEOUT_MS = 5000;
constexpr int KILL_TIMEOUT_MS = 2000;

// A program under test and what its starts measured.
struct Program {
    std::string name;
    std::string path;
    std::vector<std::pair<std::string, std::string>> environment;  // added for this program only
    std::vector<double> mapMs;
    std::vector<double> cpuMs;
    std::vector<double> readyMs;
    std::vector<long> rssKb;
    std::vector<long> hwmKb;
};

// The command line.
struct Options {
    int runs = 10;
    int settleMs = 1000;
    std::string preload;
    std::string log = "/dev/null";
    std::vector<Program> programs;
};

// What one start measured.
struct Start {
    bool mapped = false;
    double mapMs = 0;
    double cpuMs = 0;
    double readyMs = 0;
    long rssKb = 0;
    long hwmKb = 0;
};

// BadWindow and friends for windows that went while we looked at them are expected.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long WindowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// A line of a running process's status in kB, "VmRSS:" (resident now) or "VmHWM:" (its
// peak); 0 when unknown.
long StatusKb(pid_t pid, const std::string& key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return 0;
}

// What the live threads of a process have had of the processors so far, in milliseconds:
// the time they ran, and the time they were ready to run but waited for a processor.
struct ProcessorTime {
    double runMs = 0;
    double readyMs = 0;
};

ProcessorTime ProcessorTimeOf(pid_t pid)
{
    ProcessorTime time;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return time;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // Nanoseconds on a processor, then nanoseconds waiting on a run queue.
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        double waiting = 0;
        if (schedstat >> onCpu >> waiting) {
            time.runMs += onCpu / 1e6;
            time.readyMs += waiting / 1e6;
        }
    }
    closedir(dir);
    return time;
}

// Waits for X events until `deadline`; returns early with true when `event` got one
// for which `match` holds.
template <typename Match>
bool WaitForEvent(Display* display, Clock::time_point deadline, XEvent& event, Match match)
{
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (match(event))
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

// Reaps the child within `timeoutMs`; true when it ended.
bool Reap(pid_t pid, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        if (Clock::now() >= deadline)
            return false;
        usleep(2000);
    }
}

void AskToClose(Display* display, Window window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

void EndChild(Display* display, pid_t pid, Window window)
{
    if (window != None)
        AskToClose(display, window);
    if (window != None && Reap(pid, CLOSE_TIMEOUT_MS))
        return;
    kill(pid, SIGTERM);
    if (Reap(pid, KILL_TIMEOUT_MS))
        return;
    kill(pid, SIGKILL);
    Reap(pid, KILL_TIMEOUT_MS);
}

Start StartOnce(Display* display, const Options& options, const Program& program)
{
    Start result;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    XSync(display, True);  // nothing left over from the previous start

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return result;
    }
    if (pid == 0) {
        if (!options.preload.empty())
            setenv("LD_PRELOAD", options.preload.c_str(), 1);
        for (const auto& [variable, value] : program.environment)
            setenv(variable.c_str(), value.c_str(), 1);
        const int out = open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(out);
        }
        close(ConnectionNumber(display));
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    XEvent event{};
    Window window = None;
    const bool mapped =
        WaitForEvent(display, start + std::chrono::milliseconds(MAP_TIMEOUT_MS), event, [&](const XEvent& e) {
            if (e.type != MapNotify || e.xmap.override_redirect)
                return false;
            if (WindowPid(display, e.xmap.window, pidAtom) != pid)
                return false;
            window = e.xmap.window;
            return true;
        });
    if (mapped) {
        result.mapMs = MillisecondsSince(start);
        const ProcessorTime time = ProcessorTimeOf(pid);
        result.cpuMs = time.runMs;
        result.readyMs = time.readyMs;
        // Keep the event queue drained while the program settles.
        WaitForEvent(display, Clock::now() + std::chrono::milliseconds(options.settleMs), event,
                     [](const XEvent&) { return false; });
        result.rssKb = StatusKb(pid, "VmRSS:");
        result.hwmKb = StatusKb(pid, "VmHWM:");
        result.mapped = result.rssKb > 0 && result.hwmKb > 0;
    }
    EndChild(display, pid, window);
    return result;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename T>
std::string Joined(const std::vector<T>& values)
{
    std::ostringstream text;
    for (std::size_t k = 0; k < values.size(); ++k)
        text << (k ? "," : "") << values[k];
    return text.str();
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    // --env NAME VARIABLE=VALUE, applied once every program is known.
    std::vector<std::pair<std::string, std::string>> environment;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const bool hasValue = k + 1 < argc;
        if (arg == "--runs" && hasValue)
            options.runs = std::atoi(argv[++k]);
        else if (arg == "--settle-ms" && hasValue)
            options.settleMs = std::atoi(argv[++k]);
        else if (arg == "--preload" && hasValue)
            options.preload = argv[++k];
        else if (arg == "--log" && hasValue)
            options.log = argv[++k];
        else if (arg == "--env" && k + 2 < argc && std::strchr(argv[k + 2], '=') != nullptr) {
            environment.emplace_back(argv[k + 1], argv[k + 2]);
            k += 2;
        } else if (arg.find('=') != std::string::npos && arg[0] != '-') {
            Program program;
            program.name = arg.substr(0, arg.find('='));
            program.path = arg.substr(arg.find('=') + 1);
            options.programs.push_back(program);
        } else
            return false;
    }
    for (const auto& [name, assignment] : environment) {
        const auto program = std::find_if(options.programs.begin(), options.programs.end(),
                                          [&](const Program& p) { return p.name == name; });
        if (program == options.programs.end()) {
            std::cerr << "startup_probe: --env " << name << ": no program of that name\n";
            return false;
        }
        if (assignment.front() == '=') {
            std::cerr << "startup_probe: --env " << name << " " << assignment << ": no variable name\n";
            return false;
        }
        const std::size_t equals = assignment.find('=');
        program->environment.emplace_back(assignment.substr(0, equals), assignment.substr(equals + 1));
    }
    return options.runs > 0 && options.settleMs >= 0 && !options.programs.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: startup_probe [--runs N] [--settle-ms MS] [--preload LIBRARY] [--log FILE] "
                     "[--env NAME VARIABLE=VALUE]... NAME=PROGRAM...\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "startup_probe: cannot open the display (is DISPLAY set?)\n";
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    bool failed = false;
    for (int round = 0; round <= options.runs; ++round) {
        for (Program& program : options.programs) {
            const Start start = StartOnce(display, options, program);
            if (!start.mapped) {
                std::cerr << "startup_probe: " << program.name << " (" << program.path << ") showed no window\n";
                failed = true;
                continue;
            }
            if (round == 0)
                continue;  // warm-up: caches filled, libraries paged in
            program.mapMs.push_back(start.mapMs);
            program.cpuMs.push_back(start.cpuMs);
            program.readyMs.push_back(start.readyMs);
            program.rssKb.push_back(start.rssKb);
            program.hwmKb.push_back(start.hwmKb);
        }
    }
    XCloseDisplay(display);

    for (const Program& program : options.programs) {
        std::vector<double> rss(program.rssKb.begin(), program.rssKb.end());
        std::vector<double> hwm(program.hwmKb.begin(), program.hwmKb.end());
        std::printf("%s map_ms=%.1f cpu_ms=%.1f ready_ms=%.1f rss_kb=%.0f hwm_kb=%.0f runs=%zu maps=",
                    program.name.c_str(), Median(program.mapMs), Median(program.cpuMs), Median(program.readyMs),
                    Median(rss), Median(hwm), program.mapMs.size());
        std::vector<std::string> maps;
        for (double ms : program.mapMs) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", ms);
            maps.emplace_back(text);
        }
        std::printf("%s rsss=%s hwms=%s\n", Joined(maps).c_str(), Joined(program.rssKb).c_str(),
                    Joined(program.hwmKb).c_str());
    }
    return failed ? 1 : 0;
}
