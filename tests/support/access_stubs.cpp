// The pkexec and udevadm stand-ins, and the helper's launcher, as small shell scripts.
#include "support/access_stubs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include "core/unit/access_helper.h"

using namespace midi_pedal;

namespace {

void WriteScript(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is complete and no
    // writer holds the file when a test runs it; Linux refuses to execute a file that is open for
    // writing.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string RuleFileName() { return std::filesystem::path(BRK_UDEV_RULE_FILE).filename().string(); }

}  // namespace

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // For a file that cannot be opened this inserts nothing, so the result is "", the same as for
    // an empty file.
    text << in.rdbuf();
    return text.str();
}

// Builds the folder and its three scripts once. The scripts look for marker files in that folder
// at each run, which is how the const members below steer runs that start later without rewriting
// a script.
AccessStubs::AccessStubs(const std::string& controlFile)
{
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/brk-access-stubs-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no folder for the stand-ins");
    folder = pattern;
    std::filesystem::create_directory(RulesFolder());
    // The mode given at creation is cut down by the umask; chmod sets exactly 0755 whatever the
    // umask is.
    chmod(RulesFolder().c_str(), 0755);

    // pkexec PROGRAM ARGUMENTS...: only the helper's installed path is allowed, as the
    // polkit action allows only it.
    WriteScript(folder + "/pkexec",
                "#!/bin/sh\n"
                "printf '%s\\n' \"$*\" >>'" +
                    folder +
                    "/pkexec.calls'\n"
                    "if [ -f '" +
                    folder +
                    "/hold' ]; then\n"
                    "  waited=0\n"
                    "  while [ ! -f '" +
                    folder +
                    "/answer' ] && [ $waited -lt 600 ]; do\n"
                    "    sleep 0.1; waited=$((waited + 1))\n"
                    "  done\n"
                    "fi\n"
                    "if [ -f '" +
                    folder + "/pkexec.status' ]; then exit $(cat '" + folder +
                    "/pkexec.status'); fi\n"
                    "[ \"$1\" = '" +
                    AccessHelperPath() +
                    "' ] || exit 127\n"
                    "shift\n"
                    "exec '" +
                    Helper() + "' \"$@\"\n");
    // The helper built for the tests writes into "rules" where it is started.
    WriteScript(Helper(), "#!/bin/sh\ncd '" + folder + "' || exit 125\nexec '" BRK_UDEV_HELPER_FOR_TESTS "' \"$@\"\n");
    // The line stands after the status check in the script, so a udevadm made to fail by
    // EndUdevadmWith leaves the control file untouched. For arguments other than "trigger" the &&
    // list just falls through to "exit 0".
    std::string onTrigger;
    if (!controlFile.empty())
        onTrigger = "[ \"$1\" = trigger ] && echo 'open-error 0' >>'" + controlFile + "'\n";
    WriteScript(folder + "/udevadm",
                "#!/bin/sh\n"
                "printf '%s\\n' \"$*\" >>'" +
                    folder +
                    "/udevadm.calls'\n"
                    "if [ -f '" +
                    folder + "/udevadm.status' ]; then exit $(cat '" + folder + "/udevadm.status'); fi\n" + onTrigger +
                    "exit 0\n");
}

AccessStubs::~AccessStubs()
{
    // The overload taking an error code does not throw for a file system error, which would end
    // the process from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::map<std::string, std::string> AccessStubs::Environment() const
{
    const char* path = std::getenv("PATH");
    return {{"PATH", folder + ":" + (path ? path : "/usr/bin:/bin")}};
}

// The script reads the status after any hold: with HoldPrompt() and a status of 126, a run records
// its call, waits for Answer(), then ends with 126.
void AccessStubs::EndPkexecWith(int status) const { std::ofstream(folder + "/pkexec.status") << status << "\n"; }

void AccessStubs::EndUdevadmWith(int status) const { std::ofstream(folder + "/udevadm.status") << status << "\n"; }

// Only the file's existence counts. The script gives up after 600 sleeps of 0.1 s, about a minute,
// and goes on as if answered, so a forgotten Answer() cannot hang it forever.
void AccessStubs::HoldPrompt() const { std::ofstream(folder + "/hold").flush(); }

// The file stays until the folder goes, so later runs no longer wait, even after another
// HoldPrompt().
void AccessStubs::Answer() const { std::ofstream(folder + "/answer").flush(); }

std::vector<std::string> AccessStubs::PkexecCalls() const { return Lines(folder + "/pkexec.calls"); }

std::vector<std::string> AccessStubs::UdevadmCalls() const { return Lines(folder + "/udevadm.calls"); }

std::string AccessStubs::WrittenRule() const { return ReadWholeFile(RulesFolder() + "/" + RuleFileName()); }
