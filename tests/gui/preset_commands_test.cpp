// Saving and loading presets through the window: files, title, log, LastPreset, upload.
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/app.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "presets/preset_cipher.h"
#include "presets/preset_format.h"
#include "virtual_pedal.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every directory entry of `dir`, to see that no temporary file stays behind.
std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PresetCommandsTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        dir = fs::path(TestHome()) / ("presets-" + std::to_string(counter++));
        fs::create_directories(dir);
    }

    // Puts the window into a distinctive state.
    void EditEverything()
    {
        MainFrameProbe probe(frame);
        const int values[] = {200, 40, 10, 240, 6, 250, 30, 90};
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            probe.Slider(k)->SetValue(values[k]);
        probe.PickListEntry(ID_MIDI_CHANNEL, 9);
        probe.PickListEntry(ID_MIDI_MESSAGE, 0);
        probe.PickListEntry(ID_MIDI_CC, 64);
        probe.PickListEntry(ID_JACK_POLARITY, 1);
        probe.Sensor().extraSetting = 77;
    }

    bool Save(const fs::path& path) { return MainFrameProbe(frame).SavePresetTo(path.string()); }

    fs::path dir;
    static inline int counter = 0;
};

}  // namespace


TEST_F(PresetCommandsTest, SaveThenLoadRestoresEveryFieldAndNamesThePreset)
{
    MainFrameProbe probe(frame);
    EditEverything();
    const fs::path path = dir / "Live 100%s.mxs";
    ASSERT_TRUE(Save(path));
    EXPECT_EQ(fs::file_size(path), 133u);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live 100%s");
    EXPECT_EQ(LogMessages(frame).back(), "Preset Live 100%s saved");
    EXPECT_EQ(probe.Config().Read("LastPreset", wxString()), "Live 100%s.mxs");
    // It persists in the per-user file under the XDG config directory.
    const fs::path configFile =
        fs::path(std::getenv("XDG_CONFIG_HOME")) / (wxTheApp->GetAppName().utf8_string() + ".conf");
    std::ifstream stored(configFile);
    const std::string storedText((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_NE(storedText.find("LastPreset=Live 100%s.mxs"), std::string::npos) << configFile;

    // Back to defaults, then load.
    probe.Command(wxEVT_BUTTON, ID_RESET_SENSITIVITY);
    probe.PickListEntry(ID_MIDI_CHANNEL, 0);
    probe.PickListEntry(ID_MIDI_CC, 11);
    probe.PickListEntry(ID_JACK_POLARITY, 0);
    probe.Sensor().extraSetting = 9;

    frame->LoadPreset(path.string());
    const int values[] = {200, 40, 10, 240, 6, 250, 30, 90};
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        EXPECT_EQ(probe.Slider(k)->GetValue(), values[k]) << k;
        EXPECT_EQ(probe.Sensor().parameters[k], values[k]) << k;
    }
    EXPECT_EQ(probe.Sensor().midiChannel, 9);
    EXPECT_EQ(probe.Sensor().midiCC, 64);
    EXPECT_EQ(probe.Sensor().jackPolarity, 1);
    EXPECT_EQ(probe.Sensor().extraSetting, 77);
    EXPECT_EQ(probe.List(ID_MIDI_CHANNEL)->GetSelection(), 9);
    EXPECT_EQ(probe.List(ID_MIDI_CC)->GetSelection(), 64);
    EXPECT_EQ(probe.List(ID_JACK_POLARITY)->GetSelection(), 1);
    // The slider path ran: the curve starts at the loaded MIDI Min (6 acts on the 0..127 grid as 3),
    // and the title carries no mark.
    EXPECT_EQ(probe.Sensor().curveTable[0], 3);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live 100%s");
    EXPECT_EQ(LogMessages(frame).back(), "Preset Live 100%s loaded");
    EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
    EXPECT_EQ(probe.Config().Read("LastPreset", wxString()), "Live 100%s.mxs");
}

TEST_F(PresetCommandsTest, SavesWithTheSlidersPositionsNotTheRecordsParameters)
{
    MainFrameProbe probe(frame);
    probe.Slider(0)->SetValue(33);  // moved without the slider path: the record still says 127
    ASSERT_TRUE(Save(dir / "a.mxs"));
    const std::vector<uint8_t> bytes = ReadFile(dir / "a.mxs");
    const DecodedPreset decoded = DecodePresetFile(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.status, PresetStatus::ok);
    EXPECT_EQ(decoded.records[0].parameters[0], 33);
}

TEST_F(PresetCommandsTest, TwoSavesOfTheSameSettingsDifferButLoadAlike)
{
    ASSERT_TRUE(Save(dir / "one.mxs"));
    ASSERT_TRUE(Save(dir / "two.mxs"));
    const auto one = ReadFile(dir / "one.mxs"), two = ReadFile(dir / "two.mxs");
    ASSERT_EQ(one.size(), two.size());
    EXPECT_NE(one[0], two[0]);
    EXPECT_EQ(DecodePresetFile(one.data(), one.size()).records, DecodePresetFile(two.data(), two.size()).records);
}

TEST_F(PresetCommandsTest, RefusedFilesChangeNothing)
{
    MainFrameProbe probe(frame);
    ASSERT_TRUE(Save(dir / "good.mxs"));
    std::vector<uint8_t> newer = DecipherPreset(ReadFile(dir / "good.mxs").data(), 133);
    newer[PRESET_VERSION_OFFSET] = 2;
    WriteFile(dir / "newer.mxs", EncipherPreset(newer));
    std::vector<uint8_t> damaged = ReadFile(dir / "good.mxs");
    damaged[100] ^= 0x01;
    WriteFile(dir / "damaged.mxs", damaged);
    WriteFile(dir / "empty.mxs", {});

    probe.Slider(0)->SetValue(5);
    const wxString title = frame->GetTitle();
    const std::pair<const char*, const char*> cases[] = {
        {"newer.mxs", "Unable to load preset file: it was saved by a newer version"},
        {"damaged.mxs", "Error: corrupt or invalid preset file"},
        {"empty.mxs", "Error: corrupt or invalid preset file"},
        {"missing.mxs", "Error: corrupt or invalid preset file"},
    };
    for (const auto& [name, message] : cases) {
        frame->LoadPreset((dir / name).string());
        EXPECT_EQ(LogMessages(frame).back(), message) << name;
        EXPECT_EQ(probe.Slider(0)->GetValue(), 5) << name;
        EXPECT_EQ(frame->GetTitle(), title) << name;
        EXPECT_FALSE(probe.UploadTimer().IsRunning()) << name;
    }
}

TEST_F(PresetCommandsTest, AFailedSaveKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    const fs::path path = dir / "keep.mxs";
    ASSERT_TRUE(Save(path));
    const std::vector<uint8_t> before = ReadFile(path);
    const wxString title = frame->GetTitle();

    // A real write failure even as root: the file size limit, with SIGXFSZ ignored so the
    // write reports EFBIG instead of ending the process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = 64;
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool result = Save(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(result);
    EXPECT_EQ(LogMessages(frame).back(), "Failed to save preset");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"keep.mxs"});
    EXPECT_EQ(frame->GetTitle(), title);

    const size_t lines = LogMessages(frame).size();
    EXPECT_FALSE(Save(dir / "no such directory" / "x.mxs"));
    EXPECT_EQ(LogMessages(frame).size(), lines + 1);  // only our own line
    EXPECT_EQ(LogMessages(frame).back(), "Failed to save preset");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"keep.mxs"});
}

namespace {

class PresetUploadTest : public PresetCommandsTest {
protected:
    void SetUpUnit() override { virtual_pedal::AddUnit(); }
};

}  // namespace

TEST_F(PresetUploadTest, ALoadUploadsItsValuesAfterTheDelay)
{
    MainFrameProbe probe(frame);
    ASSERT_NE(probe.Device(), nullptr);
    EXPECT_FALSE(probe.MakePermanentButton()->IsEnabled());
    probe.Slider(0)->SetValue(180);
    ASSERT_TRUE(Save(dir / "up.mxs"));
    probe.Slider(0)->SetValue(127);

    virtual_pedal::ClearHistory(0);
    frame->LoadPreset((dir / "up.mxs").string());
    EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
    RunEventLoopFor(150);
    EXPECT_EQ(virtual_pedal::CurrentConfig(0).sensors[0].parameters[0], 127);  // not yet
    ASSERT_TRUE(RunEventLoopUntil([] { return virtual_pedal::CurrentConfig(0).sensors[0].parameters[0] == 180; },
                                  2000));
}
