// The configuration store's file, written as a preset is: through a symbolic link to the
// file it names (a dotfiles folder keeps its link), the old file kept by a full disk with
// one log line saying why, and nothing rewritten while nothing changed. A file that cannot
// be read is left alone with one log line; the machine-wide file is never read. The store
// alone, without a window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/log.h>

#include "harness/gui_harness.h"
#include "support/file_size_limit.h"
#include "ui/settings/config_store.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The log's messages while it lives, in place of the harness's target.
class LogCapture final : public wxLog {
public:
    LogCapture() : previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(previous); }
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        messages.push_back(message.utf8_string());
    }

private:
    wxLog* previous;
};

class ConfigStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(TestHome()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }

    std::unique_ptr<ConfigStore> Open(const fs::path& file) const
    {
        return std::make_unique<ConfigStore>(wxString(), wxString(), wxString::FromUTF8(file.string()), wxString(),
                                             wxCONFIG_USE_LOCAL_FILE);
    }

    fs::path dir;
};

TEST_F(ConfigStoreFileTest, ASaveThroughASymbolicLinkKeepsTheLink)
{
    fs::create_directory(dir / "dotfiles");
    WriteText(dir / "dotfiles" / "pedal.conf", "Kept=1\n");
    fs::create_symlink("dotfiles/pedal.conf", dir / "pedal.conf");
    {
        const auto store = Open(dir / "pedal.conf");
        EXPECT_EQ(store->ReadLong("Kept", 0), 1);
        store->Write("LastPreset", "a.mxs");
        EXPECT_TRUE(store->Flush());
        EXPECT_TRUE(fs::is_symlink(dir / "pedal.conf"));
        EXPECT_EQ(ReadText(dir / "dotfiles" / "pedal.conf"), "Kept=1\nLastPreset=a.mxs\n");
        // What is not flushed is written when the store goes, the same way.
        store->Write("LastPreset", "b.mxs");
    }
    EXPECT_TRUE(fs::is_symlink(dir / "pedal.conf"));
    EXPECT_EQ(ReadText(dir / "dotfiles" / "pedal.conf"), "Kept=1\nLastPreset=b.mxs\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dotfiles"), fs::directory_iterator()), 1);
}

TEST_F(ConfigStoreFileTest, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    const fs::path file = dir / "pedal.conf";
    WriteText(file, "LastPreset=old.mxs\n");
    LogCapture log;
    const auto store = Open(file);
    store->Write("LastPreset", wxString(std::string(4000, 'x')));
    {
        FileSizeLimit diskFull(1024);
        EXPECT_FALSE(store->Flush());
    }
    EXPECT_EQ(ReadText(file), "LastPreset=old.mxs\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(log.messages, std::vector<std::string>{"Settings not saved in " + file.string() + ": File too large"});
    // With room again, the next flush writes it.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(ReadText(file), "LastPreset=" + std::string(4000, 'x') + "\n");
}

// Opening and closing the window must not rewrite the user's file (nor touch its time).
TEST_F(ConfigStoreFileTest, NothingIsWrittenWhileNothingChanged)
{
    const fs::path file = dir / "pedal.conf";
    WriteText(file, "# the user's comment\nLastPreset=a.mxs\n");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    {
        const auto store = Open(file);
        store->Write("LastPreset", "a.mxs");
        EXPECT_TRUE(store->Flush());
    }
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadText(file), "# the user's comment\nLastPreset=a.mxs\n");
}

// A configuration file that cannot be opened (here a link that loops, which stops root
// too) was ignored without a word and then never updated: now one line says so, the
// settings live in memory, and whatever is at the name stays.
TEST_F(ConfigStoreFileTest, AnUnreadableFileGetsOneLogLineAndIsLeftAlone)
{
    const fs::path file = fs::path(std::getenv("XDG_CONFIG_HOME")) / (wxTheApp->GetAppName().utf8_string() + ".conf");
    fs::create_directories(file.parent_path());
    fs::create_symlink(file.filename(), file);
    LogCapture log;
    const long style = PrepareUserConfigFile();
    EXPECT_EQ(style & (wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE), 0);
    const std::string line = "Configuration file " + file.string() +
        " cannot be read (Too many levels of symbolic links): "
        "settings are not kept";
    EXPECT_TRUE(RunEventLoopUntil([&] { return !log.messages.empty(); }, 10000));
    EXPECT_EQ(log.messages, std::vector<std::string>{line});
    {
        ConfigStore store(wxString(), wxString(), wxString(), wxString(), style);
        store.Write("LastPreset", "a.mxs");
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), file.filename());
    fs::remove(file);
}

// The machine-wide file the toolkit would read for this program (/etc/<name>.conf) holds
// settings: the window's store sees none of them and copies none into the user's file. The
// file is made only where there was none, and removed again; skipped where /etc takes no
// new file (not root).
TEST_F(ConfigStoreFileTest, TheMachineWideFileIsNotRead)
{
    const wxString appName = wxTheApp->GetAppName();
    const std::string global = wxFileConfig::GetGlobalFileName(appName).utf8_string();
    const int fd = open(global.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        GTEST_SKIP() << global << ": " << std::strerror(errno);
    const std::string machineWide = "ShowValues=1\nLastPreset=machine.mxs\n[RecentPresets]\nfile1=/machine.mxs\n";
    const bool written = write(fd, machineWide.data(), machineWide.size()) == static_cast<ssize_t>(machineWide.size());
    close(fd);
    struct Removal {
        std::string path;
        ~Removal() { unlink(path.c_str()); }
    } removal{global};
    ASSERT_TRUE(written) << global;
    {
        // The file is where the toolkit looks: a store that asks for it reads it.
        wxFileConfig toolkitsOwn(appName, wxString(), wxString(), wxString(), wxCONFIG_USE_GLOBAL_FILE);
        ASSERT_TRUE(toolkitsOwn.ReadBool("ShowValues", false)) << global;
    }

    const fs::path user = fs::path(std::getenv("XDG_CONFIG_HOME")) / (appName.utf8_string() + ".conf");
    fs::create_directories(user.parent_path());
    WriteText(user, "LastUnit=VP1000\n");
    {
        ConfigStore store(wxString(), wxString(), wxString(), wxString(), PrepareUserConfigFile());
        EXPECT_EQ(store.Read("LastUnit", wxString()).utf8_string(), "VP1000");
        EXPECT_FALSE(store.ReadBool("ShowValues", false));
        EXPECT_EQ(store.Read("LastPreset", wxString()).utf8_string(), "");
        EXPECT_FALSE(store.HasGroup("RecentPresets"));
        store.Write("LastUnit", "VP1001");
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(ReadText(user), "LastUnit=VP1001\n");
    EXPECT_EQ(ReadText(global), machineWide);
    fs::remove(user);
}

}  // namespace
