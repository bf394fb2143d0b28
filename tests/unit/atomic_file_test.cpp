// Replacing a file's contents without the toolkit: who may write by the permission bits,
// links followed to the file they name, and what the replacement keeps of the old file.
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/presets/atomic_file.h"
#include "support/file_size_limit.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

constexpr uid_t USER = 1000, OTHER = 1001;
constexpr gid_t GROUP = 100, OTHER_GROUP = 200;

struct stat Owned(mode_t mode, uid_t owner, gid_t group)
{
    struct stat info {};
    info.st_mode = S_IFREG | mode;
    info.st_uid = owner;
    info.st_gid = group;
    return info;
}

TEST(PermissionsAllowWriting, GoesByTheBitsOfTheClassTheUserIsIn)
{
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
        uid_t user;
        bool writable;
    };
    const Case cases[] = {
        {"owner may write", 0644, USER, GROUP, USER, true},
        {"owner may not, though the group may", 0464, USER, GROUP, USER, false},
        {"read-only for all", 0444, USER, GROUP, USER, false},
        {"group member, group may write", 0664, OTHER, GROUP, USER, true},
        {"group member, only others may write", 0646, OTHER, GROUP, USER, false},
        {"stranger, others may write", 0646, OTHER, OTHER_GROUP, USER, true},
        {"stranger, others may not", 0664, OTHER, OTHER_GROUP, USER, false},
        // Root is held back only by a file nobody may write: its owner's wish counts.
        {"root, read-only for all", 0444, USER, GROUP, 0, false},
        {"root, someone may write", 0200, USER, GROUP, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PermissionsAllowWriting(Owned(c.mode, c.owner, c.group), c.user, {GROUP}), c.writable) << c.name;
}

ino_t InodeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brk-atomic-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<uint8_t> Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
};

TEST_F(AtomicFileTest, LinksAreFollowedToTheFileTheyName)
{
    fs::create_directories(dir / "a" / "b");
    fs::create_symlink("b/target", dir / "a" / "relative");   // relative to the link's folder
    fs::create_symlink(dir / "a" / "relative", dir / "chain");  // a link to a link
    EXPECT_EQ(ResolveLinks((dir / "chain").string()), (dir / "a" / "b" / "target").string());
    EXPECT_EQ(ResolveLinks((dir / "plain").string()), (dir / "plain").string());

    // The target does not exist yet: it is made, and the links stay links.
    const std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(SaveFileContents((dir / "chain").string(), bytes).status, FileSaveStatus::saved);
    EXPECT_EQ(Read(dir / "a" / "b" / "target"), bytes);
    EXPECT_TRUE(fs::is_symlink(dir / "chain"));
    EXPECT_TRUE(fs::is_symlink(dir / "a" / "relative"));
}

TEST_F(AtomicFileTest, ANewFileTakesTheUmaskAReplacedOneKeepsItsMode)
{
    const mode_t previous = umask(027);
    EXPECT_EQ(SaveFileContents((dir / "new").string(), {1}).status, FileSaveStatus::saved);
    umask(previous);
    EXPECT_EQ(fs::status(dir / "new").permissions(), fs::perms(0640));

    chmod((dir / "new").c_str(), 0604);
    EXPECT_EQ(SaveFileContents((dir / "new").string(), {2, 3}).status, FileSaveStatus::saved);
    EXPECT_EQ(fs::status(dir / "new").permissions(), fs::perms(0604));
    EXPECT_EQ(Read(dir / "new"), (std::vector<uint8_t>{2, 3}));
}

// A folder, a FIFO or a device at the name (or behind a link) is refused and stays what it
// is: a save over a copy of /dev/null must not put a regular file in its place.
TEST_F(AtomicFileTest, WhatIsNoRegularFileIsNotReplaced)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
        int errorCode;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory, EISDIR},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo, EINVAL},
        {"null", [](const fs::path& p) { ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
         fs::file_type::character, EINVAL},
    };
    for (const Case& c : cases) {
        c.make(dir / c.name);
        fs::create_symlink(c.name, dir / (std::string(c.name) + "-link"));
        for (const std::string& name : {std::string(c.name), std::string(c.name) + "-link"}) {
            const FileSaveResult result = SaveFileContents((dir / name).string(), {1});
            EXPECT_EQ(result.status, FileSaveStatus::notRegular) << name;
            EXPECT_EQ(result.errorCode, c.errorCode) << name;
            EXPECT_EQ(fs::symlink_status(dir / c.name).type(), c.type) << name;
        }
    }
}

// A full disk part-way through: the old contents stay under the name, by either way of
// writing (a new file renamed over it, or in place in a folder that takes no new files),
// and no temporary file is left.
TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFile)
{
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    const std::vector<uint8_t> larger(4096, 'n');
    for (const bool inPlace : {false, true}) {
        const fs::path folder = dir / (inPlace ? "fixed" : "open");
        fs::create_directory(folder);
        const fs::path path = folder / "file";
        {
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 3);
        }
        if (inPlace)
            chmod(folder.c_str(), 0555);
        const ino_t inode = InodeOf(path);
        FileSaveResult result;
        {
            FileSizeLimit diskFull(1024);
            result = SaveFileContents(path.string(), larger);
        }
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(result.status, FileSaveStatus::failed) << folder;
        EXPECT_EQ(result.errorCode, EFBIG) << folder;
        EXPECT_EQ(Read(path), old) << folder;
        EXPECT_EQ(InodeOf(path), inode) << folder;  // written back where it is, or never replaced
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << folder;
    }
}

// Rewriting in place: a shorter file is cut to its new length, nothing left of the old tail.
// The file stays the same file (its inode), which tells the in-place way from a rename also
// for root, whom the system lets create files in the folder all the same.
TEST_F(AtomicFileTest, InPlaceRewriteOfALongerFileLeavesNoOldTail)
{
    fs::create_directory(dir / "fixed");
    const fs::path path = dir / "fixed" / "file";
    { std::ofstream(path, std::ios::binary) << "a much longer old content"; }
    const ino_t inode = InodeOf(path);
    chmod((dir / "fixed").c_str(), 0555);
    const FileSaveResult result = SaveFileContents(path.string(), {'n', 'e', 'w'});
    chmod((dir / "fixed").c_str(), 0755);
    EXPECT_EQ(result.status, FileSaveStatus::saved);
    EXPECT_EQ(Read(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "fixed"), fs::directory_iterator()), 1);
}

// In a folder that takes new files the file is replaced by a new one (a new inode), so that
// a reader holding the old file open never sees it half-written.
TEST_F(AtomicFileTest, InAWritableFolderTheFileIsReplacedNotRewritten)
{
    const fs::path path = dir / "file";
    {
        std::ofstream(path, std::ios::binary) << "old";
    }
    const ino_t inode = InodeOf(path);
    EXPECT_EQ(SaveFileContents(path.string(), {'n', 'e', 'w'}).status, FileSaveStatus::saved);
    EXPECT_EQ(Read(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_NE(InodeOf(path), inode);
}

}  // namespace
