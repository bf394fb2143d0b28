#pragma once
// Stand-ins for pkexec and udevadm, first on PATH, for the tests of "Allow access..." and
// brk-pedal udev-rule --install. Each records its arguments, one line per run. The pkexec
// stand-in runs the helper built for the tests in place of the installed one it is asked
// for (refusing, like pkexec, any other program), or ends as a dismissed prompt would; that
// helper writes the rule into a folder of the test's own. The udevadm stand-in, on
// "trigger", tells the virtual unit through its control file to open again, as the rule
// taking effect would let it. Without the toolkit.

#include <map>
#include <string>
#include <vector>

class AccessStubs final {
public:
    // `controlFile`: the virtual unit's control file ("" for none).
    explicit AccessStubs(const std::string& controlFile = "");
    ~AccessStubs();  // removes the folder and everything in it
    AccessStubs(const AccessStubs&) = delete;
    AccessStubs& operator=(const AccessStubs&) = delete;

    // PATH with the stand-ins first.
    std::map<std::string, std::string> Environment() const;
    // Runs the helper built for the tests, in `folder`, so that the rule goes into
    // RulesFolder(): what the pkexec stand-in runs.
    std::string Helper() const { return folder + "/helper"; }

    // From now on pkexec ends with this status without running the helper (126: the user
    // dismissed the password prompt).
    void EndPkexecWith(int status) const;
    // From now on udevadm ends with this status.
    void EndUdevadmWith(int status) const;
    // From now on pkexec waits, as an open password prompt does, until Answer().
    void HoldPrompt() const;
    void Answer() const;

    std::vector<std::string> PkexecCalls() const;
    std::vector<std::string> UdevadmCalls() const;
    // The folder "rules" that the helper built for the tests writes into where it is started.
    std::string RulesFolder() const { return folder + "/rules"; }
    // The rule file the helper wrote; "" when there is none.
    std::string WrittenRule() const;

    std::string folder;
};

std::string ReadWholeFile(const std::string& path);
