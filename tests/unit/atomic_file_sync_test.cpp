// A saved file is on disk, not only in the page cache, before the save reports success: the
// new contents are flushed before they take the name, and the folder after the rename, so
// that a power cut (a laptop on stage running flat) leaves either the old file or the new.
//
// fsync and fdatasync are stood in for in this program: each call notes what it flushed (the
// file's contents, or for a folder what the saved file's name holds at that moment), then
// makes the real call.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/presets/atomic_file.h"

using namespace midi_pedal;

namespace {

struct Flush {
    std::string path;              // what the descriptor names
    bool folder = false;
    std::vector<uint8_t> contents;  // a file's, as flushed
    std::vector<uint8_t> atName;    // a folder's: what the watched name held then
};

std::vector<Flush> flushes;
std::string watchedName;  // the file being saved

std::vector<uint8_t> ContentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Note(int fd)
{
    Flush flush;
    char link[PATH_MAX] = {};
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(self.c_str(), link, sizeof link - 1);
    flush.path = length > 0 ? std::string(link, static_cast<std::size_t>(length)) : std::string();
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        flush.folder = true;
        flush.atName = ContentsOf(watchedName);
    } else {
        flush.contents = ContentsOf(self);  // through the descriptor: the temporary has no name to go by later
    }
    flushes.push_back(std::move(flush));
}

}  // namespace

extern "C" int fsync(int fd)
{
    Note(fd);
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    Note(fd);
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> OLD_CONTENTS = {'o', 'l', 'd', ' ', 'p', 'r', 'e', 's', 'e', 't', '\n'};
const std::vector<uint8_t> NEW_CONTENTS = {'n', 'e', 'w', '\n'};

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct SyncCase {
    const char* name;
    bool exists;          // a file is at the name already
    bool folderReadOnly;  // its folder takes no new names: the file is rewritten where it is
};

void PrintTo(const SyncCase& c, std::ostream* out) { *out << c.name; }

class AtomicFileSyncTest : public ::testing::TestWithParam<SyncCase> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brk-atomic-sync-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = fs::canonical(pattern).string();
        target = folder + "/live.brkpreset";
        watchedName = target;
        flushes.clear();
    }
    void TearDown() override
    {
        chmod(folder.c_str(), 0700);
        watchedName.clear();
        fs::remove_all(folder);
    }

    std::string folder;
    std::string target;
};

TEST_P(AtomicFileSyncTest, TheNewContentsAreFlushedBeforeTheSaveSucceeds)
{
    if (GetParam().exists)
        Write(target, OLD_CONTENTS);
    // Judged by the permission bits, also for root: no denial is relied on.
    if (GetParam().folderReadOnly) {
        ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    }
    flushes.clear();

    const FileSaveResult result = SaveFileContents(target, NEW_CONTENTS);
    ASSERT_EQ(result.status, FileSaveStatus::saved) << result.errorCode;
    EXPECT_EQ(ContentsOf(target), NEW_CONTENTS);

    bool contentsFlushed = false;
    bool folderFlushedAfterRename = false;
    for (const Flush& flush : flushes) {
        if (!flush.folder && flush.contents == NEW_CONTENTS &&
            (GetParam().folderReadOnly ? flush.path == target : flush.path.rfind(folder + "/", 0) == 0))
            contentsFlushed = true;
        if (flush.folder && flush.path == folder && flush.atName == NEW_CONTENTS)
            folderFlushedAfterRename = true;
    }
    EXPECT_TRUE(contentsFlushed) << "the new contents were never flushed to disk";
    if (!GetParam().folderReadOnly) {
        EXPECT_TRUE(folderFlushedAfterRename) << "the folder was not flushed once the new file had the name";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, AtomicFileSyncTest,
                         ::testing::Values(SyncCase{"NewFile", false, false},
                                           SyncCase{"ReplacedByRename", true, false},
                                           SyncCase{"RewrittenInPlace", true, true}),
                         [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

}  // namespace
