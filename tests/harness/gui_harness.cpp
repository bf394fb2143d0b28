#include "harness/gui_harness.h"

#include "core/util/runtime_dir.h"
#include "support/spawn.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>
#include <thread>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/modalhook.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "harness/frame_probe.h"
#include "harness/toolkit_session.h"
#include "ui/frame/main_frame.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

extern char** environ;

// GTK's own constants; the function is looked up in the GTK library that the toolkit loaded.
namespace gtk {
constexpr int RESPONSE_ACCEPT = -3, RESPONSE_OK = -5, RESPONSE_CANCEL = -6, RESPONSE_YES = -8, RESPONSE_NO = -9;
}

namespace {

std::string testHome;

// The toolkit's application object of the test processes: no command line, no window.
class TestApp final : public wxApp {
public:
    bool OnInit() override
    {
        SetExitOnFrameDelete(false);
        return true;
    }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func.utf8_str() << ": "
                                          << cond.utf8_str() << " " << msg.utf8_str();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

void IsolateTestEnvironment()
{
    char pattern[] = "/tmp/brk-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        std::abort();
    testHome = dir;
    const std::pair<const char*, const char*> dirs[] = {
        {"XDG_CONFIG_HOME", "/.config"}, {"XDG_STATE_HOME", "/.local/state"}, {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"},   {"XDG_RUNTIME_DIR", "/runtime"},
    };
    setenv("HOME", testHome.c_str(), 1);
    for (const auto& [name, suffix] : dirs) {
        const std::string path = testHome + suffix;
        std::filesystem::create_directories(path);
        chmod(path.c_str(), 0700);
        setenv(name, path.c_str(), 1);
    }
    // The locks' folder is given outright: it never follows HOME.
    setenv(LOCK_DIR_VARIABLE, (testHome + "/locks").c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
}

void CleanUpTestEnvironment()
{
    std::error_code ignored;
    if (!testHome.empty())
        std::filesystem::remove_all(testHome, ignored);
}

bool StartToolkit(int& argc, char** argv)
{
    if (!wxEntryStart(argc, argv))
        return false;
    wxSetAssertHandler(FailOnAssert);
    return wxTheApp->CallOnInit();
}

void StopToolkit()
{
    wxTheApp->OnExit();
    wxEntryCleanup();
}

std::string TestHome() { return testHome; }

wxImage PaintedPixels(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        wxMemoryDC memory(shot);
        wxClientDC client(window);
        memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return shot.ConvertToImage();
}

void RunEventLoopFor(int ms)
{
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(ms > 0 ? ms : 1);
    loop.Run();
}

bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    wxGUIEventLoop loop;
    wxTimer check;
    bool result = false;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done()) {
            result = true;
            loop.Exit();
        } else if (std::chrono::steady_clock::now() >= deadline) {
            loop.Exit();
        }
    });
    check.Start(5);
    loop.Run();
    return result;
}

void SyncWithDisplay()
{
    // GDK's own round trip (XSync on X), from the library the toolkit loaded.
    using GetDisplay = void*();
    using Sync = void(void*);
    static const auto getDisplay = reinterpret_cast<GetDisplay*>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<Sync*>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (void* display = getDisplay ? getDisplay() : nullptr; display && sync)
        sync(display);
}

std::vector<std::string> LogLines(MidiMainFrame* frame)
{
    std::vector<std::string> lines;
    std::istringstream text(MainFrameProbe(frame).LogText()->GetValue().utf8_string());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LogMessages(MidiMainFrame* frame)
{
    std::vector<std::string> messages;
    for (const std::string& line : LogLines(frame)) {
        const auto separator = line.find(": ");
        messages.push_back(separator == std::string::npos ? line : line.substr(separator + 2));
    }
    return messages;
}

std::string StatusText(MidiMainFrame* frame, int field)
{
    return frame->GetStatusBar()->GetStatusText(field).utf8_string();
}

namespace {

// Catches the next modal dialog as it starts, whether the toolkit's own or a native one
// (message boxes on GTK are native and never join the list of top-level windows), and acts
// on it once its own modal loop runs. The dialog is watched until it ends: should it end
// before the action ran (GTK ends a native dialog that gets unmapped), the action is
// dropped with a failure instead of being handed a dialog that no longer exists.
class NextModalDialogHook final : public wxModalDialogHook {
public:
    NextModalDialogHook(std::function<void(wxDialog*)> action, int timeoutMs)
        : pending(std::make_shared<Pending>(Pending{std::move(action)}))
    {
        Register();
        timeout.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            ADD_FAILURE() << "no modal dialog appeared";
            Finish();
        });
        timeout.StartOnce(timeoutMs);
        act.Bind(wxEVT_TIMER, [state = pending](wxTimerEvent&) {
            // From the dialog's own loop, after the event that fired the timer.
            wxTheApp->CallAfter([state] {
                if (state->ended || state->acted)
                    return;
                state->acted = true;
                state->action(state->dialog);
            });
        });
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        // Only the first dialog; others (opened by the action, say) are someone else's.
        if (!pending->dialog) {
            timeout.Stop();
            pending->dialog = dialog;
            act.StartOnce(150);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog != pending->dialog)
            return;
        pending->ended = true;
        if (!pending->acted)
            ADD_FAILURE() << "the modal dialog ended before the test acted on it";
        Finish();
    }

private:
    struct Pending {
        std::function<void(wxDialog*)> action;
        wxDialog* dialog = nullptr;
        bool acted = false;
        bool ended = false;  // the dialog is gone: it must not be acted on any more
    };

    void Finish()
    {
        Unregister();
        timeout.Stop();
        act.Stop();
        // Not deleted here: the toolkit may be walking its list of hooks. Kept where it stays
        // reachable, and deleted when the next hook is armed (a deletion queued for the event
        // loop never ran when the test ended first, and the hook leaked).
        FinishedHooks().push_back(this);
    }

public:
    // Hooks that finished and wait to be deleted.
    static std::vector<NextModalDialogHook*>& FinishedHooks()
    {
        // Never destroyed: a static vector would free its pointers at exit, before the leak
        // check, and the hooks still in it would be reported.
        static auto* finished = new std::vector<NextModalDialogHook*>;
        return *finished;
    }

private:

    std::shared_ptr<Pending> pending;  // shared with a queued action, which may outlive the hook
    wxTimer timeout;
    wxTimer act;
};

// Answers a native GTK dialog as if one of its buttons had been pressed.
void RespondToNativeDialog(wxDialog* dialog, int response)
{
    using DialogResponse = void (*)(void* dialog, int responseId);
    const auto respond = reinterpret_cast<DialogResponse>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    ASSERT_NE(respond, nullptr);
    respond(dialog->GetHandle(), response);
}

}  // namespace

void OnNextModalDialog(std::function<void(wxDialog*)> action, int timeoutMs)
{
    std::vector<NextModalDialogHook*>& finished = NextModalDialogHook::FinishedHooks();
    for (NextModalDialogHook* hook : finished)
        delete hook;
    finished.clear();
    new NextModalDialogHook(std::move(action), timeoutMs);
}

void CloseModalDialog(wxDialog* dialog, int returnCode)
{
    if (wxTopLevelWindows.Find(dialog)) {
        dialog->EndModal(returnCode);
        return;
    }
    const int response = returnCode == wxID_CANCEL ? gtk::RESPONSE_CANCEL
                         : returnCode == wxID_NO   ? gtk::RESPONSE_NO
                         : returnCode == wxID_YES  ? gtk::RESPONSE_YES
                                                   : gtk::RESPONSE_OK;
    RespondToNativeDialog(dialog, response);
}

void AcceptFileChooser(wxDialog* chooser, const wxString& path)
{
    auto* files = dynamic_cast<wxFileDialog*>(chooser);
    if (!files) {
        ADD_FAILURE() << "not a file chooser";
        CloseModalDialog(chooser, wxID_CANCEL);
        return;
    }
    // GTK takes a new folder in, and selects an existing file, from its event loop. A save
    // chooser's name is given again once the folder is in: loading the folder may have
    // completed the name to a file there ("Live" to "Live.mxs").
    const auto showing = [&](const std::function<bool(const wxFileName&)>& wanted) {
        return RunEventLoopUntil([&] { return wanted(wxFileName(files->GetPath())); }, 3000);
    };
    const wxFileName target(path);
    bool shown = false;
    if (files->HasFdFlag(wxFD_SAVE)) {
        files->SetFilename(target.GetFullName());
        files->SetDirectory(target.GetPath());
        if (showing([&](const wxFileName& now) { return now.GetPath() == target.GetPath(); })) {
            files->SetFilename(target.GetFullName());
            shown = showing([&](const wxFileName& now) { return now.GetFullPath() == path; });
        }
    } else {
        files->SetPath(path);
        shown = showing([&](const wxFileName& now) { return now.GetFullPath() == path; });
    }
    if (!shown) {
        ADD_FAILURE() << "the chooser never showed " << path.utf8_string() << ", only "
                      << files->GetPath().utf8_string();
        RespondToNativeDialog(chooser, gtk::RESPONSE_CANCEL);
        return;
    }
    // A file chooser's Open or Save button answers "accept", not "OK".
    RespondToNativeDialog(chooser, gtk::RESPONSE_ACCEPT);
}

void MainFrameTest::SetUp()
{
    // No unit attached unless the test's SetUpUnit adds one.
    virtual_pedal::Reset();
    SetUpUnit();
    frame = new MidiMainFrame(BASE_TITLE);
    frame->Show();
    ASSERT_TRUE(WaitForStartupConnection(frame));
    RunEventLoopFor(50);
}

bool WaitForStartupConnection(MidiMainFrame* frame)
{
    const MainFrameProbe probe(frame);
    return RunEventLoopUntil([&] { return !probe.Supervisor().StartingUp(); }, EVENT_DEADLINE_MS);
}

void MainFrameTest::SetUpUnit() {}

void MainFrameTest::DestroyFrame()
{
    if (!frame)
        return;
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessIdle();
}

void MainFrameTest::TearDown() { DestroyFrame(); }

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env)
{
    const SpawnedProgram spawned = SpawnWithPipes(program, args, env);
    pid = spawned.pid;
    outFd = spawned.outFd;
    errFd = spawned.errFd;
    fcntl(outFd, F_SETFL, O_NONBLOCK);
    fcntl(errFd, F_SETFL, O_NONBLOCK);
}

ChildProgram::~ChildProgram()
{
    if (Running()) {
        Kill(SIGKILL);
        WaitForExit(5000);
    }
    if (outFd >= 0)
        close(outFd);
    if (errFd >= 0)
        close(errFd);
}

void ChildProgram::Drain()
{
    char buffer[4096];
    for (auto [fd, target] : {std::pair{outFd, &out}, std::pair{errFd, &err}}) {
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
            target->append(buffer, static_cast<std::size_t>(n));
    }
}

bool ChildProgram::Running()
{
    if (exitCode != -1 || pid <= 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        Drain();
        return false;
    }
    return true;
}

bool ChildProgram::WaitForExit(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        Drain();
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ChildProgram::Kill(int signal)
{
    if (pid > 0 && exitCode == -1)
        kill(pid, signal);
}

std::string ChildProgram::Stdout()
{
    Drain();
    return out;
}

std::string ChildProgram::Stderr()
{
    Drain();
    return err;
}

std::map<std::string, std::string> VirtualUnitEnvironment()
{
#ifdef BRK_SANITIZER_RUNTIME
    // The sanitizer's runtime refuses to start unless it is the first library loaded.
    return {{"LD_PRELOAD", std::string(BRK_SANITIZER_RUNTIME) + ":" + BRK_VIRTUAL_PEDAL_LIB}};
#else
    return {{"LD_PRELOAD", BRK_VIRTUAL_PEDAL_LIB}};
#endif
}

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

std::string CommandOutput(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

std::vector<std::string> WindowTitlesOfProcess(int pid)
{
    std::vector<std::string> titles;
    std::istringstream ids(CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    for (std::string id; std::getline(ids, id);) {
        std::string title = CommandOutput("xdotool getwindowname " + id + " 2>/dev/null");
        while (!title.empty() && title.back() == '\n')
            title.pop_back();
        titles.push_back(title);
    }
    return titles;
}

bool WaitForWindowOfProcess(int pid, const std::string& title, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        for (const std::string& t : WindowTitlesOfProcess(pid))
            if (t.rfind(title, 0) == 0)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
