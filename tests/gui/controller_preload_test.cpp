// The real program with the virtual unit preloaded, as `./run --virtual` starts it:
// it connects and polls, the control file unplugs and replugs the unit from outside,
// and the report log shows what the program sent.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "harness/gui_harness.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Polls the file until `done` holds for its contents or `timeoutMs` passes.
bool WaitForFile(const std::string& path, const std::function<bool(const std::string&)>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done(ReadFile(path)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done(ReadFile(path));
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

const std::string POLL = "unit 0 > 00 F0 00 00 00 00 00 00 00";
const std::string READ_FIRST_PARAMETER = "unit 0 > 00 11 00 00 00 00 00 00 00";

TEST(PreloadedUnitTest, ProgramConnectsPollsAndFollowsUnplugAndReplugFromTheControlFile)
{
    const std::string dir = TestHome() + "/preload";
    std::filesystem::create_directories(dir);
    const std::string log = dir + "/reports.log";
    const std::string control = dir + "/control";
    const std::string store = dir + "/unit.store";

    std::map<std::string, std::string> env = VirtualUnitEnvironment();
    env["BRK_VIRTUAL_PEDAL_LOG"] = log;
    env["BRK_VIRTUAL_PEDAL_CONTROL"] = control;
    env["BRK_VIRTUAL_PEDAL_STORE"] = store;
    env["BRK_VIRTUAL_PEDAL_PRODUCTS"] = "Preloaded pedal";
    ChildProgram program(BRK_EXECUTABLE, {}, env);

    // The start-up read-back, then polls every 50 ms.
    ASSERT_TRUE(WaitForFile(log, [](const std::string& t) { return Count(t, POLL) >= 5; }, 8000))
        << ReadFile(log) << program.Stderr();
    const std::string started = ReadFile(log);
    EXPECT_LT(started.find("unit 0 opened"), started.find(READ_FIRST_PARAMETER));
    EXPECT_LT(started.find(READ_FIRST_PARAMETER), started.find(POLL));
    EXPECT_EQ(started.find("unit 0 > 00 0B"), std::string::npos) << "connecting never uploads";
    EXPECT_NE(program.Stderr().find("control file: " + control), std::string::npos) << program.Stderr();

    Write(control, "unplug\n");
    ASSERT_TRUE(WaitForFile(log, [](const std::string& t) { return t.find("unit 0 unplugged") != std::string::npos; },
                            3000));
    Write(control, "replug\n");
    ASSERT_TRUE(WaitForFile(
        log, [](const std::string& t) { return t.find("unit 0 plugged in") != std::string::npos; }, 3000));
    // Within about a second the program opens it again, reads it back and polls.
    ASSERT_TRUE(WaitForFile(
        log,
        [](const std::string& t) {
            const std::size_t replugged = t.find("unit 0 plugged in");
            const std::size_t reopened = t.find("unit 0 opened", replugged);
            return reopened != std::string::npos && t.find(READ_FIRST_PARAMETER, reopened) != std::string::npos &&
                   t.find(POLL, reopened) != std::string::npos;
        },
        2500))
        << ReadFile(log);

    EXPECT_TRUE(program.Running());
    program.Kill(SIGTERM);
    EXPECT_TRUE(program.WaitForExit(3000));
}

}  // namespace
