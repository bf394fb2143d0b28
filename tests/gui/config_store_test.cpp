// The window's configuration store at start-up: a damaged, an oversized and a missing
// per-user file, and no home folder. Each start shows no box, writes one log line, uses
// the defaults and keeps nothing of the bad file in what it writes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <wx/app.h>
#include <wx/modalhook.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "ui/settings/settings.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

fs::path ConfigFile()
{
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / (wxTheApp->GetAppName().utf8_string() + ".conf");
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines of the log pane that speak of the configuration.
std::vector<std::string> ConfigLines(MidiMainFrame* frame)
{
    std::vector<std::string> lines;
    for (const std::string& message : LogMessages(frame))
        if (message.rfind("Configuration file ", 0) == 0 || message.find("settings are not kept") != std::string::npos)
            lines.push_back(message);
    return lines;
}

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> write;
    const char* why;  // as the log line says it
};

void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

class BadConfigFileTest : public MainFrameTest, public ::testing::WithParamInterface<BadFile> {
protected:
    // Before the window is made: it opens the store in its constructor.
    void SetUpUnit() override
    {
        fs::create_directories(ConfigFile().parent_path());
        GetParam().write(ConfigFile());
        badSize = fs::file_size(ConfigFile());
        counter = std::make_unique<AnswerEveryDialog>();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        counter.reset();
        std::error_code ignored;
        fs::remove(ConfigFile(), ignored);
        fs::remove(ConfigFile().string() + ".damaged", ignored);
    }

    std::uintmax_t badSize = 0;
    std::unique_ptr<AnswerEveryDialog> counter;
};

TEST_P(BadConfigFileTest, StartsWithDefaultsAndOneLogLineAndWritesAFreshFile)
{
    MainFrameProbe probe(frame);
    // The line comes once the window is up, from the event loop.
    EXPECT_TRUE(RunEventLoopUntil([&] { return !ConfigLines(frame).empty(); }, EVENT_DEADLINE_MS));
    EXPECT_EQ(counter->Shown(), 0);
    const std::string file = ConfigFile().string();
    EXPECT_EQ(ConfigLines(frame), std::vector<std::string>{"Configuration file " + file + GetParam().why +
                                                           ": using the defaults (the file is kept as " + file +
                                                           ".damaged)"});
    EXPECT_EQ(probe.Config().Read(LAST_PRESET_KEY, wxString("none")), "none");
    EXPECT_EQ(fs::file_size(file + ".damaged"), badSize);

    // The next write holds the program's entries only.
    const fs::path preset = fs::path(TestHome()) / "Fresh.mxs";
    ASSERT_TRUE(probe.SavePresetTo(preset.string()));
    EXPECT_EQ(ReadText(ConfigFile()), "LastPreset=Fresh.mxs\nLastPresetFolder=" + preset.parent_path().string() +
                                          "\n[RecentPresets]\nfile1=" + preset.string() + "\n");
    EXPECT_EQ(counter->Shown(), 0);
}

void WriteRandomBytes(const fs::path& path)
{
    std::mt19937 generator(7);
    std::string bytes(64 * 1024, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    std::ofstream(path, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    ConfigStore, BadConfigFileTest,
    ::testing::Values(BadFile{"RandomBytes", WriteRandomBytes, " is damaged"},
                      BadFile{"EntriesTwice",
                              [](const fs::path& path) { std::ofstream(path) << "LastPreset=a.mxs\nLastPreset=b.mxs\n"; },
                              " is damaged"},
                      // 63 MB, sparse: large to read, nothing to write.
                      BadFile{"Huge",
                              [](const fs::path& path) {
                                  std::ofstream(path) << "LastPreset=a.mxs\n";
                                  fs::resize_file(path, 63u * 1024 * 1024);
                              },
                              " is larger than 1 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without HOME (and no XDG_CONFIG_HOME) there is no per-user folder: the toolkit would use
// "/" instead. Nothing is written anywhere, the window starts as usual.
class NoHomeTest : public MainFrameTest {
protected:
    void SetUpUnit() override
    {
        savedHome = std::getenv("HOME");
        savedConfigHome = std::getenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        counter = std::make_unique<AnswerEveryDialog>();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        counter.reset();
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
    }

    std::string savedHome, savedConfigHome;
    std::unique_ptr<AnswerEveryDialog> counter;
};

TEST_F(NoHomeTest, StartsWithDefaultsAndKeepsNothing)
{
    MainFrameProbe probe(frame);
    // The line comes once the window is up, from the event loop.
    EXPECT_TRUE(RunEventLoopUntil([&] { return !ConfigLines(frame).empty(); }, EVENT_DEADLINE_MS));
    EXPECT_EQ(counter->Shown(), 0);
    EXPECT_EQ(ConfigLines(frame), std::vector<std::string>{"No home folder: settings are not kept"});
    const std::string preset = savedHome + "/Homeless.mxs";
    ASSERT_TRUE(probe.SavePresetTo(preset));
    EXPECT_EQ(probe.Config().Read(LAST_PRESET_KEY, wxString()), "Homeless.mxs");  // for this run
    const std::string name = wxTheApp->GetAppName().utf8_string() + ".conf";
    for (const std::string& path : {"/.config/" + name, "/." + wxTheApp->GetAppName().utf8_string()})
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_EQ(counter->Shown(), 0);
}

}  // namespace
