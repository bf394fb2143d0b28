// The helper that installs the udev rule with root's rights, run as pkexec would run it,
// and brk-pedal udev-rule --install, which runs it through pkexec. pkexec and udevadm are
// stand-ins that record their arguments; the helper built for the tests puts the rule into
// a folder of the test's own, and the installed one, whatever its environment, into
// /etc/udev/rules.d, which a private mount namespace lays over a folder of the test's own.
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cli/pedal_process.h"
#include "core/unit/access_helper.h"
#include "support/access_stubs.h"
#include "support/spawn.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> UDEVADM_CALLS = {"control --reload-rules",
                                                "trigger --action=change --subsystem-match=hidraw"};

struct HelperRun {
    int status = -1;
    std::string out;
    std::string err;
};

HelperRun RunAndRead(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env)
{
    const SpawnedProgram child = SpawnWithPipes(program, args, env);
    HelperRun run;
    pollfd fds[2] = {{child.outFd, POLLIN, 0}, {child.errFd, POLLIN, 0}};
    std::string* targets[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[1024];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child.pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

class UdevHelperTest : public ::testing::Test {
protected:
    HelperRun Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra = {})
    {
        std::map<std::string, std::string> env = stubs.Environment();
        for (const auto& [name, value] : extra)
            env[name] = value;
        return RunAndRead(stubs.Helper(), args, env);
    }

    std::string RulePath() const
    {
        return stubs.RulesFolder() + "/" + fs::path(BRK_UDEV_RULE_FILE).filename().string();
    }

    AccessStubs stubs;
};

// Whatever stood at the rule's name before, the rule brk-pedal prints (and the package
// installs) stands there afterwards, as a plain file root owns, udev has reloaded its rules
// and the hidraw devices have been through them again. A symbolic link is replaced, never
// followed: the file it names is left alone.
TEST_F(UdevHelperTest, InstallRuleWritesTheRuleBrkPedalPrintsAndAppliesIt)
{
    const std::string outside = stubs.folder + "/outside";
    const struct {
        const char* name;
        std::function<void(const std::string& rule)> before;
    } cases[] = {
        {"no rule yet", [](const std::string&) {}},
        {"an older rule", [](const std::string& rule) { WriteFile(rule, "# an older rule\n"); }},
        {"a symbolic link",
         [&outside](const std::string& rule) {
             WriteFile(outside, "not a rule\n");
             fs::create_symlink(outside, rule);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(RulePath());
        fs::remove(stubs.folder + "/udevadm.calls");
        c.before(RulePath());

        const HelperRun run = Run({ACCESS_HELPER_COMMAND});
        EXPECT_EQ(run.status, static_cast<int>(AccessHelperStatus::Installed)) << run.err;
        EXPECT_EQ(stubs.WrittenRule(), ReadFile(BRK_UDEV_RULE_FILE));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(RulePath())));
        EXPECT_EQ(fs::status(RulePath()).permissions(), fs::perms(0644));
        EXPECT_EQ(stubs.UdevadmCalls(), UDEVADM_CALLS);
        EXPECT_EQ(std::distance(fs::directory_iterator(stubs.RulesFolder()), fs::directory_iterator()), 1)
            << "a temporary file was left behind";
    }
    EXPECT_EQ(ReadFile(outside), "not a rule\n");
}

// Anything but its one command is refused before anything is written or run.
TEST_F(UdevHelperTest, RefusesEveryOtherArgument)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"no command", {}},
        {"another command", {"install"}},
        {"an argument more", {ACCESS_HELPER_COMMAND, "/tmp/evil.rules"}},
        {"an option", {"--rules-dir=/tmp", ACCESS_HELPER_COMMAND}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HelperRun run = Run(c.args);
        EXPECT_EQ(run.status, static_cast<int>(AccessHelperStatus::Usage));
        EXPECT_NE(run.err, "");
        EXPECT_EQ(stubs.WrittenRule(), "");
        EXPECT_EQ(stubs.UdevadmCalls(), std::vector<std::string>{});
    }
}

// A folder that others may write to could have the file swapped under the helper, and a
// folder reached through a symbolic link is not the folder named: both are refused; a
// failing udevadm is a failure, said on standard error's last line.
TEST_F(UdevHelperTest, FailsOnAFolderOthersMayWriteToAndOnAFailingUdevadm)
{
    chmod(stubs.RulesFolder().c_str(), 0777);
    HelperRun run = Run({ACCESS_HELPER_COMMAND});
    EXPECT_EQ(run.status, static_cast<int>(AccessHelperStatus::Failed));
    EXPECT_NE(run.err.find("others may write to this folder"), std::string::npos) << run.err;
    EXPECT_EQ(stubs.WrittenRule(), "");
    chmod(stubs.RulesFolder().c_str(), 0755);

    const std::string linkedTo = stubs.folder + "/linked-rules";
    fs::rename(stubs.RulesFolder(), linkedTo);
    fs::create_directory_symlink(linkedTo, stubs.RulesFolder());
    run = Run({ACCESS_HELPER_COMMAND});
    EXPECT_EQ(run.status, static_cast<int>(AccessHelperStatus::Failed));
    EXPECT_EQ(stubs.WrittenRule(), "");
    fs::remove(stubs.RulesFolder());
    fs::rename(linkedTo, stubs.RulesFolder());

    stubs.EndUdevadmWith(1);
    run = Run({ACCESS_HELPER_COMMAND});
    EXPECT_EQ(run.status, static_cast<int>(AccessHelperStatus::Failed));
    EXPECT_EQ(run.err, "brk-midi-pedal-udev-helper: udevadm control --reload-rules failed with exit status 1\n");
    EXPECT_EQ(stubs.UdevadmCalls(), std::vector<std::string>{UDEVADM_CALLS[0]});
}

// The installed helper has no folder but /etc/udev/rules.d, and no variable moves it (the
// tests' own build once took its folder from BRK_UDEV_HELPER_RULES_DIR). It runs in a mount
// namespace of its own where /etc is overlaid with a folder of the test's, so that what it
// writes there lands in the test's folder and the machine's /etc is never touched.
TEST_F(UdevHelperTest, TheInstalledHelperWritesIntoTheSystemsRulesFolderWhateverItsEnvironment)
{
    const std::string upper = stubs.folder + "/etc-upper";
    const std::string work = stubs.folder + "/etc-work";
    fs::create_directory(upper);
    fs::create_directory(work);
    std::map<std::string, std::string> env = stubs.Environment();
    env["BRK_UDEV_HELPER_RULES_DIR"] = stubs.RulesFolder();
    // Nothing runs unless the overlay is in place (sh -e).
    const std::string script = "mount -t overlay overlay -o lowerdir=/etc,upperdir='" + upper + "',workdir='" + work +
                               "' /etc\n"
                               "mkdir -p /etc/udev/rules.d\n"
                               "exec '" BRK_UDEV_HELPER_EXECUTABLE "' \"$@\"\n";
    const HelperRun run = RunAndRead("/usr/bin/unshare",
                                     {"--mount", "--propagation", "private", "/bin/sh", "-ec", script, "sh",
                                      ACCESS_HELPER_COMMAND},
                                     env);
    ASSERT_EQ(run.status, static_cast<int>(AccessHelperStatus::Installed)) << run.err;
    const std::string written = upper + "/udev/rules.d/" + fs::path(BRK_UDEV_RULE_FILE).filename().string();
    EXPECT_EQ(ReadFile(written), ReadFile(BRK_UDEV_RULE_FILE));
    EXPECT_EQ(fs::status(written).permissions(), fs::perms(0644));
    EXPECT_EQ(stubs.WrittenRule(), "");
    EXPECT_EQ(stubs.UdevadmCalls(), UDEVADM_CALLS);
}

class UdevRuleInstallTest : public PedalTest {
protected:
    AccessStubs stubs;
};

TEST_F(UdevRuleInstallTest, RunsTheHelperThroughPkexec)
{
    const PedalRun run = Run({"udev-rule", "--install"}, stubs.Environment());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, AccessOutcomeLine(AccessOutcome::Granted, 0, "") + "\n");
    EXPECT_EQ(stubs.PkexecCalls(), std::vector<std::string>{AccessHelperPath() + " " + ACCESS_HELPER_COMMAND});
    EXPECT_EQ(stubs.WrittenRule(), ReadFile(BRK_UDEV_RULE_FILE));
    EXPECT_EQ(stubs.UdevadmCalls(), UDEVADM_CALLS);
}

// A dismissed prompt, a refusal and a missing pkexec each end with one line and status 1,
// and nothing is written.
TEST_F(UdevRuleInstallTest, WithoutTheRootsConsentNothingIsInstalled)
{
    const std::string emptyFolder = Path("empty");
    fs::create_directory(emptyFolder);
    const struct {
        const char* name;
        int pkexecStatus;
        std::map<std::string, std::string> env;
        std::string line;
    } cases[] = {
        {"prompt dismissed", PKEXEC_DISMISSED, stubs.Environment(),
         AccessOutcomeLine(AccessOutcome::Cancelled, PKEXEC_DISMISSED, "")},
        {"not authorized", PKEXEC_NOT_AUTHORIZED, stubs.Environment(),
         AccessOutcomeLine(AccessOutcome::NotAuthorized, PKEXEC_NOT_AUTHORIZED, "")},
        {"no pkexec", 0, {{"PATH", emptyFolder}}, PkexecMissingLine()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stubs.EndPkexecWith(c.pkexecStatus);
        const PedalRun run = Run({"udev-rule", "--install"}, c.env);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.line + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(stubs.WrittenRule(), "");
    }
}

}  // namespace
