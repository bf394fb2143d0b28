#pragma once
// Shared support of the GUI tests: event loop with real timers, log pane and status
// bar readers, a fixture around the main window, modal-dialog driving, child processes.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/string.h>

namespace midi_pedal {

class MidiMainFrame;

}  // namespace midi_pedal

using namespace midi_pedal;

// Runs the toolkit's event loop for `ms` milliseconds, so that real timers fire.
void RunEventLoopFor(int ms);

// A safety net for a wait that ends at its event: far longer than anything takes on a
// loaded machine, so that only a fault reaches it.
constexpr int EVENT_DEADLINE_MS = 20000;

// Runs the event loop until `done` returns true (checked every 5 ms) or `timeoutMs` passes.
// Returns whether `done` became true.
bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs);

// Returns once the display server has handled every request this process's toolkit sent so
// far: a window destroyed is then gone from the screen, one moved is at its place.
void SyncWithDisplay();

// The log pane's lines, each "<time>: <message>".
std::vector<std::string> LogLines(MidiMainFrame* frame);

// The log pane's messages, the time stamp and ": " removed.
std::vector<std::string> LogMessages(MidiMainFrame* frame);

// Text of a status bar field.
std::string StatusText(MidiMainFrame* frame, int field);

// What a window shows now, read back from the display over its client area. Only what
// lies on screen and under no other window can be read back as painted.
wxImage PaintedPixels(wxWindow* window);

// The temporary directory standing in for this test process's home.
std::string TestHome();

// Calls `action` with the next modal dialog that starts within `timeoutMs`, once it is on
// screen (from inside the dialog's own modal loop). Arm it before the call that shows the
// dialog. The action must end the dialog (CloseModalDialog) unless it leaves that to
// someone else. Native message boxes are caught too: read them through wxMessageDialog.
void OnNextModalDialog(std::function<void(wxDialog*)> action, int timeoutMs = 3000);

// While it exists, answers every modal dialog the program shows (native ones included) at
// once with `answer`, without showing it, and counts them.
class AnswerEveryDialog final : public wxModalDialogHook {
public:
    explicit AnswerEveryDialog(int answer = wxID_CANCEL) : answer(answer) { Register(); }
    ~AnswerEveryDialog() override { Unregister(); }
    int Shown() const { return shown; }

protected:
    int Enter(wxDialog*) override
    {
        ++shown;
        return answer;
    }
    void Exit(wxDialog*) override {}

private:
    int answer;
    int shown = 0;
};

// Ends a modal dialog with the given button identifier (wxID_OK, wxID_CANCEL, wxID_YES,
// wxID_NO), whether it is one of the toolkit's own dialogs or a native message box.
void CloseModalDialog(wxDialog* dialog, int returnCode);

// Enters `path` into a native file chooser (the toolkit's wxFileDialog) as a user would,
// folder and name, waits until the chooser shows it, and presses its Open or Save button.
// If the chooser never shows it, the test fails and the chooser is cancelled instead.
void AcceptFileChooser(wxDialog* chooser, const wxString& path);

// Runs the event loop until the window's first connection attempt, begun as it was built,
// has ended (its read-back done, or no unit found); false when it had not by the deadline.
bool WaitForStartupConnection(MidiMainFrame* frame);

// Creates the main window like the application does (title, shown) and destroys it after.
// SetUp returns once its first connection attempt has ended.
// The virtual pedal unit is reset to "nothing attached" first; add units in SetUpUnit(),
// which runs before the window makes its first connection attempt.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void SetUpUnit();

    // Destroys the window now (also done by TearDown when still open).
    void DestroyFrame();

    MidiMainFrame* frame = nullptr;
};

// A child process running a program, with its standard output and error captured.
class ChildProgram {
public:
    // Starts `program` with `args`; `env` entries are added to (or replace) this process's environment.
    ChildProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {});
    ~ChildProgram();  // kills the child if it still runs

    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Waits up to `timeoutMs` for the child to end; true when it ended.
    bool WaitForExit(int timeoutMs);
    bool Running();
    void Kill(int signal);
    int Pid() const { return pid; }
    int ExitCode() const { return exitCode; }  // -1 until ended; 128+n after signal n
    std::string Stdout();
    std::string Stderr();

private:
    void Drain();

    int pid = -1;
    int outFd = -1;
    int errFd = -1;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Titles of the visible windows of one process, for watching other processes. Tests share
// the display with other tests, so a window is only ever looked for by its process.
std::vector<std::string> WindowTitlesOfProcess(int pid);

// Waits up to `timeoutMs` for a visible window of process `pid` whose title starts with `title`.
bool WaitForWindowOfProcess(int pid, const std::string& title, int timeoutMs);

// Environment for running the real executable against the virtual pedal unit:
// the unit preloaded, this test's home and XDG directories.
std::map<std::string, std::string> VirtualUnitEnvironment();

// Polls `done` every 50 ms until it holds or `timeoutMs` passes; whether it held. For tests
// that watch other processes, with no event loop of their own to run meanwhile.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// What a shell command writes to its standard output.
std::string CommandOutput(const std::string& command);
