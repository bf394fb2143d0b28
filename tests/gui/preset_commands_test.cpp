// Saving and loading presets through the window: files, title, log, LastPreset, upload.
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/app.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "core/presets/preset_cipher.h"
#include "ui/settings/settings.h"
#include "core/unit/supervision_timing.h"
#include "core/presets/preset_format.h"
#include "virtual_pedal.h"

using namespace midi_pedal;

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
    EXPECT_EQ(probe.Config().Read(LAST_PRESET_KEY, wxString()), "Live 100%s.mxs");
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
    EXPECT_EQ(probe.Config().Read(LAST_PRESET_KEY, wxString()), "Live 100%s.mxs");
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
    // Nothing ever writes to it: opening it for reading the usual way would wait forever.
    ASSERT_EQ(mkfifo((dir / "fifo.mxs").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.mxs");
    // A valid preset at its head, so that only the size can be the reason.
    std::vector<uint8_t> huge = ReadFile(dir / "good.mxs");
    huge.resize(1024 * 1024);
    WriteFile(dir / "huge.mxs", huge);

    probe.Slider(0)->SetValue(5);
    const wxString title = frame->GetTitle();
    const std::string corrupt = "Error: corrupt or invalid preset file";
    struct RefusedCase {
        std::string path;
        std::string reason;  // the line before the last one; empty when there is none
        std::string message;
    };
    const RefusedCase cases[] = {
        {(dir / "newer.mxs").string(), "", "Unable to load preset file: it was saved by a newer version"},
        {(dir / "damaged.mxs").string(), "", corrupt},
        {(dir / "empty.mxs").string(), "", corrupt},
        {(dir / "missing.mxs").string(), (dir / "missing.mxs").string() + ": No such file or directory", corrupt},
        {(dir / "fifo.mxs").string(), (dir / "fifo.mxs").string() + " is not a regular file", corrupt},
        {"/dev/zero", "/dev/zero is not a regular file", corrupt},
        {(dir / "folder.mxs").string(), (dir / "folder.mxs").string() + " is not a regular file", corrupt},
        {(dir / "huge.mxs").string(), (dir / "huge.mxs").string() + " is larger than 64 KiB", corrupt},
    };
    for (const RefusedCase& c : cases) {
        const size_t before = LogMessages(frame).size();
        frame->LoadPreset(c.path);
        const std::vector<std::string> log = LogMessages(frame);
        ASSERT_EQ(log.size(), before + (c.reason.empty() ? 1 : 2)) << c.path;
        EXPECT_EQ(log.back(), c.message) << c.path;
        if (!c.reason.empty()) {
            EXPECT_EQ(log[log.size() - 2], c.reason) << c.path;
        }
        EXPECT_EQ(probe.Slider(0)->GetValue(), 5) << c.path;
        EXPECT_EQ(frame->GetTitle(), title) << c.path;
        EXPECT_FALSE(probe.UploadTimer().IsRunning()) << c.path;
    }
}

// A real write failure even as root: the file size limit, with SIGXFSZ ignored so the
// write reports EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        previous = signal(SIGXFSZ, SIG_IGN);
        applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
    }
    bool Applied() const { return applied; }

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
    bool applied = false;
};

TEST_F(PresetCommandsTest, AFailedSaveKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    static_assert(PRESET_FILE_SIZE == 133, "the limits below cut into the file's whole blocks and its final part");
    const fs::path path = dir / "keep.mxs";
    ASSERT_TRUE(Save(path));
    const std::vector<uint8_t> before = ReadFile(path);
    const wxString title = frame->GetTitle();

    struct LimitCase {
        rlim_t bytes;
        const char* what;
    };
    // 64: the file breaks off among the cipher's whole blocks. 128: every whole block is
    // written and only the final partial block (133 = 16 * 8 + 5) fails to reach the disk.
    for (const LimitCase& c : {LimitCase{64, "among whole blocks"}, LimitCase{128, "the final partial block"}}) {
        SCOPED_TRACE(c.what);
        bool result = true;
        {
            FileSizeLimit limit(c.bytes);
            ASSERT_TRUE(limit.Applied());
            result = Save(path);
        }
        EXPECT_FALSE(result);
        const std::vector<std::string> log = LogMessages(frame);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "Failed to save preset");
        EXPECT_EQ(log.back(), "File too large");
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"keep.mxs"});
        EXPECT_EQ(frame->GetTitle(), title);
    }

    const size_t lines = LogMessages(frame).size();
    EXPECT_FALSE(Save(dir / "no such directory" / "x.mxs"));
    const std::vector<std::string> log = LogMessages(frame);
    ASSERT_EQ(log.size(), lines + 2);  // only our own lines, none of the toolkit's
    EXPECT_EQ(log[lines], "Failed to save preset");
    EXPECT_EQ(log[lines + 1], "No such file or directory");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"keep.mxs"});
}

mode_t ModeBits(const fs::path& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

ino_t Inode(const fs::path& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(PresetCommandsTest, SavingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    const fs::path target = dir / "store" / "real.mxs";
    fs::create_directories(target.parent_path());
    WriteFile(target, {1, 2, 3});
    chmod(target.c_str(), 0640);
    const fs::path link = dir / "link.mxs";
    fs::create_symlink("store/real.mxs", link);

    ASSERT_TRUE(Save(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "store/real.mxs");
    const std::vector<uint8_t> bytes = ReadFile(target);
    EXPECT_EQ(bytes.size(), PRESET_FILE_SIZE);
    EXPECT_EQ(DecodePresetFile(bytes.data(), bytes.size()).status, PresetStatus::ok);
    EXPECT_EQ(ModeBits(target), 0640u);
    // The temporary file went into the target's folder and is gone again.
    EXPECT_EQ(Entries(target.parent_path()), std::vector<std::string>{"real.mxs"});
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"link.mxs", "store"}));
}

TEST_F(PresetCommandsTest, AReadOnlyPresetIsRefusedAndLeftAlone)
{
    const fs::path path = dir / "locked.mxs";
    ASSERT_TRUE(Save(path));
    chmod(path.c_str(), 0444);
    const std::vector<uint8_t> before = ReadFile(path);
    const ino_t inode = Inode(path);

    EXPECT_FALSE(Save(path));
    const std::vector<std::string> log = LogMessages(frame);
    EXPECT_EQ(log[log.size() - 2], "Failed to save preset");
    EXPECT_EQ(log.back(), "locked.mxs is read-only");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Inode(path), inode);
    EXPECT_EQ(ModeBits(path), 0444u);
}

// The folder's permissions forbid new names there (root would get past them, so the program
// goes by the bits): the writable preset is rewritten where it is.
TEST_F(PresetCommandsTest, AWritablePresetInAReadOnlyFolderIsRewrittenInPlace)
{
    MainFrameProbe probe(frame);
    const fs::path path = dir / "fixed" / "live.mxs";
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(Save(path));
    const ino_t inode = Inode(path);
    chmod(path.parent_path().c_str(), 0555);

    probe.Slider(0)->SetValue(42);
    const bool saved = Save(path);
    chmod(path.parent_path().c_str(), 0755);

    EXPECT_TRUE(saved);
    EXPECT_EQ(LogMessages(frame).back(), "Preset live saved");
    EXPECT_EQ(Inode(path), inode);
    const std::vector<uint8_t> bytes = ReadFile(path);
    const DecodedPreset decoded = DecodePresetFile(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.status, PresetStatus::ok);
    EXPECT_EQ(decoded.records[0].parameters[0], 42);
    EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"live.mxs"});

    // Failing there, the old contents come back.
    chmod(path.parent_path().c_str(), 0555);
    bool result = true;
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Applied());
        result = Save(path);
    }
    chmod(path.parent_path().c_str(), 0755);
    EXPECT_FALSE(result);
    EXPECT_EQ(LogMessages(frame).back(), "File too large");
    EXPECT_EQ(ReadFile(path), bytes);
}

// GTK's file chooser, driven through its own functions (the toolkit offers no way to pick a
// file in a native chooser): taken from the GTK library the toolkit has loaded.
struct FileChooser {
    using SetText = int (*)(void*, const char*);
    using SetName = void (*)(void*, const char*);
    using GetText = char* (*)(void*);
    using Free = void (*)(void*);
    SetText setCurrentFolder = reinterpret_cast<SetText>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_set_current_folder"));
    SetName setCurrentName = reinterpret_cast<SetName>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_set_current_name"));
    GetText getCurrentFolder = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder"));

    Free free = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));

    bool Loaded() const { return setCurrentFolder && setCurrentName && getCurrentFolder && free; }

    // A string GTK handed over, freed.
    std::string Take(char* text) const
    {
        const std::string result = text ? text : "";
        free(text);
        return result;
    }
};

// Runs this process's working directory elsewhere, where a chooser without a folder would save.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const fs::path& dir) : previous(fs::current_path()) { fs::current_path(dir); }
    ~ScopedWorkingDirectory() { fs::current_path(previous); }

private:
    fs::path previous;
};

TEST_F(PresetCommandsTest, BothChoosersStartInTheFolderOfTheLastPreset)
{
    MainFrameProbe probe(frame);
    FileChooser chooser;
    ASSERT_TRUE(chooser.Loaded());
    const fs::path elsewhere = dir / "elsewhere";
    const fs::path presets = dir / "presets";
    fs::create_directories(elsewhere);
    fs::create_directories(presets);
    ScopedWorkingDirectory cwd(elsewhere);

    // The first save: the user walks to the presets folder and names the file.
    OnNextModalDialog([&](wxDialog* dialog) {
        chooser.setCurrentFolder(dialog->GetHandle(), presets.c_str());
        chooser.setCurrentName(dialog->GetHandle(), "live.mxs");
        CloseModalDialog(dialog, wxID_OK);
    });
    probe.Command(wxEVT_BUTTON, wxID_SAVE);
    ASSERT_TRUE(fs::exists(presets / "live.mxs"));
    EXPECT_EQ(probe.Config().Read(LAST_PRESET_KEY, wxString()), "live.mxs");
    EXPECT_EQ(probe.Config().Read(LAST_PRESET_FOLDER_KEY, wxString()).utf8_string(), presets.string());

    // The second save (Save As: Save itself now writes live.mxs again without asking) starts
    // there; another name keeps GTK from asking about replacing.
    std::string offeredFolder;
    OnNextModalDialog([&](wxDialog* dialog) {
        offeredFolder = chooser.Take(chooser.getCurrentFolder(dialog->GetHandle()));
        chooser.setCurrentName(dialog->GetHandle(), "again.mxs");
        CloseModalDialog(dialog, wxID_OK);
    });
    probe.Command(wxEVT_MENU, wxID_SAVEAS);
    EXPECT_EQ(offeredFolder, presets.string());
    EXPECT_TRUE(fs::exists(presets / "again.mxs"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(LogMessages(frame).back(), "Preset again saved");

    // And so does the Load chooser.
    offeredFolder.clear();
    OnNextModalDialog([&](wxDialog* dialog) {
        offeredFolder = chooser.Take(chooser.getCurrentFolder(dialog->GetHandle()));
        CloseModalDialog(dialog, wxID_CANCEL);
    });
    probe.Command(wxEVT_BUTTON, wxID_OPEN);
    EXPECT_EQ(offeredFolder, presets.string());
}

// Before any preset was saved or loaded (or when the last one's folder is gone), the choosers
// open in the user's presets folder, which the Save chooser creates; never in the working
// directory. Without the presets folder the Load chooser opens in the home folder.
TEST_F(PresetCommandsTest, TheFirstChoosersStartInTheUsersPresetsFolder)
{
    MainFrameProbe probe(frame);
    FileChooser chooser;
    ASSERT_TRUE(chooser.Loaded());
    const fs::path presets = fs::path(std::getenv("XDG_DATA_HOME")) / "brk-midi-pedal" / "presets";
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    ScopedWorkingDirectory cwd(elsewhere);

    const struct {
        const char* what;
        int id;
        const char* lastFolder;  // as remembered; "" for none
        bool presetsExist;
        fs::path expected;
    } cases[] = {
        {"load, no presets folder yet", wxID_OPEN, "", false, TestHome()},
        {"save creates the presets folder", wxID_SAVEAS, "", false, presets},
        {"load, presets folder", wxID_OPEN, "", true, presets},
        {"load, last folder gone", wxID_OPEN, "/nonexistent/folder", true, presets},
        {"save, last folder gone", wxID_SAVEAS, "/nonexistent/folder", true, presets},
        {"load, last folder", wxID_OPEN, "LAST", true, dir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.presetsExist)
            fs::remove_all(presets);
        const std::string last = std::string(c.lastFolder) == "LAST" ? dir.string() : c.lastFolder;
        if (last.empty())
            probe.Config().DeleteEntry(LAST_PRESET_FOLDER_KEY);
        else
            probe.Config().Write(LAST_PRESET_FOLDER_KEY, wxString::FromUTF8(last));
        std::string offeredFolder;
        OnNextModalDialog([&](wxDialog* dialog) {
            offeredFolder = chooser.Take(chooser.getCurrentFolder(dialog->GetHandle()));
            CloseModalDialog(dialog, wxID_CANCEL);
        });
        probe.Command(wxEVT_MENU, c.id);
        EXPECT_EQ(offeredFolder, c.expected.string());
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
    EXPECT_TRUE(fs::is_directory(presets));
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
    const auto loaded = std::chrono::steady_clock::now();
    frame->LoadPreset((dir / "up.mxs").string());
    EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
    EXPECT_EQ(virtual_pedal::CurrentConfig(0).sensors[0].parameters[0], 127);  // not yet
    ASSERT_TRUE(RunEventLoopUntil([] { return virtual_pedal::CurrentConfig(0).sensors[0].parameters[0] == 180; },
                                  EVENT_DEADLINE_MS));
    // A timer never fires early, however busy the machine: the upload came no sooner than the
    // delay after the load (and no fixed pause samples it in between).
    EXPECT_GE(std::chrono::steady_clock::now() - loaded, std::chrono::milliseconds(UPLOAD_DELAY_MS));
}
