// The presets' keys pressed as a user presses them, on an X server of this test's own, with
// the focus on a slider (which has key bindings of its own): Ctrl+S saves the preset the
// title names without a chooser and Ctrl+Shift+S asks, Ctrl+digit loads from the library, and
// Ctrl+Page Down and Ctrl+Page Up walk the set list while Page Down still pages the slider.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "core/presets/preset_cipher.h"
#include "screen/real_input.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

const fs::path DataFolder() { return fs::path(std::getenv("XDG_DATA_HOME")) / "brk-midi-pedal"; }

int SavedBending(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const DecodedPreset preset = DecodePresetFile(bytes.data(), bytes.size());
    return preset.status == PresetStatus::ok ? preset.records[0].parameters[PARAM_BENDING] : -1;
}

class PresetKeysTest : public MainFrameTest, protected RealInput {
protected:
    void SetUpUnit() override
    {
        fs::remove_all(DataFolder());
        fs::remove_all(fs::path(std::getenv("XDG_STATE_HOME")) / "brk-midi-pedal");
    }

    void SetUp() override
    {
        MainFrameTest::SetUp();
        fs::create_directories(DataFolder() / "presets");
        TakeKeyboard(frame);
    }

    void Save(const fs::path& path, int bending)
    {
        MainFrameProbe(frame).Slider(PARAM_BENDING)->SetValue(bending);
        ASSERT_TRUE(MainFrameProbe(frame).SavePresetTo(path.string()));
    }
};

TEST_F(PresetKeysTest, SaveKeysFromASlider)
{
    const MainFrameProbe probe(frame);
    const fs::path live = DataFolder() / "presets" / "Live.mxs";
    Save(live, 100);
    ASSERT_NO_FATAL_FAILURE(Focus(probe.Slider(PARAM_BENDING)));
    Press(WXK_RIGHT);
    ASSERT_TRUE(RunEventLoopUntil([&] { return probe.Slider(PARAM_BENDING)->GetValue() == 101; }, EVENT_DEADLINE_MS));
    const auto saves = [&] {
        const std::vector<std::string> log = LogMessages(frame);
        return std::count(log.begin(), log.end(), "Preset Live saved");
    };
    {
        AnswerEveryDialog dialogs(wxID_CANCEL);
        Shortcut("ctrl+s");
        // The key reaches the window when the X server and the loop get to it: waited for.
        EXPECT_TRUE(RunEventLoopUntil([&] { return saves() == 2; }, EVENT_DEADLINE_MS)) << "the first save and Ctrl+S";
        EXPECT_EQ(dialogs.Shown(), 0);
    }
    EXPECT_EQ(SavedBending(live), 101);

    AnswerEveryDialog dialogs(wxID_CANCEL);
    Shortcut("ctrl+shift+s");
    EXPECT_TRUE(RunEventLoopUntil([&] { return dialogs.Shown() == 1; }, EVENT_DEADLINE_MS));
}

TEST_F(PresetKeysTest, LibraryAndSetListKeysFromASliderAndPageDownStillPagesIt)
{
    const MainFrameProbe probe(frame);
    Save(DataFolder() / "presets" / "A.mxs", 30);
    Save(DataFolder() / "presets" / "B.mxs", 60);
    std::ofstream(DataFolder() / "setlist.txt") << "B.mxs\nA.mxs\n";
    Save(TestHome() + "/Elsewhere.mxs", 127);
    wxSlider* bending = probe.Slider(PARAM_BENDING);
    ASSERT_NO_FATAL_FAILURE(Focus(bending));

    const struct {
        const char* keys;
        int bending;
        const char* status;  // "" when the key is no set list step
    } presses[] = {
        {"ctrl+2", 60, ""},
        {"ctrl+1", 30, ""},
        {"ctrl+Next", 60, "1/2 B"},
        {"ctrl+Next", 30, "2/2 A"},
        {"ctrl+Prior", 60, "1/2 B"},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.keys);
        Shortcut(p.keys);
        EXPECT_TRUE(RunEventLoopUntil([&] { return bending->GetValue() == p.bending; }, EVENT_DEADLINE_MS));
        if (*p.status) {
            EXPECT_EQ(StatusText(frame, 0), p.status);
        }
    }
    // Page Down without Ctrl is the slider's own: a page step, no preset. (Only loads are
    // counted: on a loaded machine the X server may repeat a key held too long, and a repeated
    // Ctrl+Page Up at the list's start adds "The set list starts here".)
    const auto loads = [&] {
        const std::vector<std::string> log = LogMessages(frame);
        return std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("Preset ", 0) == 0 && line.find(" loaded") != std::string::npos;
        });
    };
    const auto loadsBefore = loads();
    Shortcut("Next");
    EXPECT_TRUE(RunEventLoopUntil([&] { return bending->GetValue() != 60; }, EVENT_DEADLINE_MS));
    EXPECT_EQ(loads(), loadsBefore);
}

}  // namespace
