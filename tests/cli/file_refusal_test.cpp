// The files brk-pedal refuses, as the window does, through the same preset reader and
// writer: what it reads must be a regular file of a preset's size, and it returns at once
// from a FIFO or a device (a test that hung would end at ctest's timeout); what it replaces
// must be a writable regular file, left as it was when refused; a full disk keeps the old
// file; a deeply nested JSON preset ends in a clear error, not a crash.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cli/pedal_process.h"
#include "core/presets/preset_file.h"
#include "core/presets/preset_json.h"
#include "support/file_size_limit.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

using FileRefusalTest = PedalTest;

PresetRecords Records(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return records;
}

// What a path names, as far as a refusal must leave it alone.
struct Entry {
    fs::file_type type = fs::file_type::none;
    mode_t mode = 0;
    dev_t device = 0;
    std::string contents;  // of a regular file

    bool operator==(const Entry& other) const
    {
        return type == other.type && mode == other.mode && device == other.device && contents == other.contents;
    }
};

Entry Look(const std::string& path)
{
    struct stat info {};
    Entry entry;
    if (lstat(path.c_str(), &info) != 0)
        return entry;
    entry.type = fs::symlink_status(path).type();
    entry.mode = info.st_mode;
    entry.device = info.st_rdev;
    if (S_ISREG(info.st_mode))
        entry.contents = ReadFile(path);
    return entry;
}

void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << "type " << static_cast<int>(entry.type) << ", mode " << std::oct << entry.mode << std::dec << ", "
         << entry.contents.size() << " bytes";
}

struct Target {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* why;  // after the path
};

// backup over a read-only preset, a FIFO and a copy of /dev/null: refused, each untouched
// (as root, `brk-pedal backup /dev/null` replaced the system's /dev/null); import -o alike.
TEST_F(FileRefusalTest, ATargetThatIsNoWritableRegularFileIsRefusedAndLeftAsItWas)
{
    const Target targets[] = {
        {"ReadOnly",
         [](const std::string& path) {
             WriteFile(path, "kept as it is");
             chmod(path.c_str(), 0444);
         },
         " is read-only"},
        {"Fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, " is not a regular file"},
        {"CharacterDevice",
         [](const std::string& path) { ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
         " is not a regular file"},
    };
    StoreInUnit(DistinctRecord());
    WriteFile(Path("live.json"), PresetToJson(Records(DistinctRecord())));
    for (const Target& target : targets) {
        for (const bool json : {false, true}) {
            const std::string path = Path(std::string(target.name) + (json ? ".json" : ".mxs"));
            target.make(path);
            const Entry before = Look(path);
            for (const std::vector<std::string>& args :
                 {std::vector<std::string>{"backup", path},
                  std::vector<std::string>{"import", Path("live.json"), "-o", path}}) {
                const PedalRun run = Run(args);
                EXPECT_EQ(run.exitCode, 1) << target.name << " " << args[0];
                EXPECT_EQ(run.err, path + target.why + "\n") << args[0];
                EXPECT_EQ(Look(path), before) << target.name << " " << args[0];
            }
        }
    }
    // Nothing else was made beside them (no temporary file left behind); the home's .local
    // holds the unit lock's folder, which brk-pedal makes there.
    for (const auto& entry : fs::directory_iterator(home))
        if (entry.path().filename() != ".local") {
            EXPECT_EQ(entry.path().filename().string().rfind('.', 0), std::string::npos) << entry.path();
        }
}

// export, import and apply read a FIFO without a writer, /dev/zero and a 2 MB file: each is
// refused at once with the reason, and nothing reaches the unit.
TEST_F(FileRefusalTest, ASourceThatIsNoPresetSizedRegularFileIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(Path("pipe.mxs").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Path("pipe.json").c_str(), 0644), 0);
    WriteFile(Path("big.mxs"), std::string(2 * 1024 * 1024, 'x'));
    WriteFile(Path("big.json"), std::string(2 * 1024 * 1024, ' ') + PresetToJson(Records(DistinctRecord())));
    const std::string notRegular = " is not a regular file\n";
    const std::string tooLarge = " is larger than " + std::to_string(PRESET_FILE_LIMIT / 1024) + " KiB\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"export", Path("pipe.mxs")}, Path("pipe.mxs") + notRegular},
        {{"import", Path("pipe.json"), "-o", Path("out.mxs")}, Path("pipe.json") + notRegular},
        {{"apply", Path("pipe.mxs")}, Path("pipe.mxs") + notRegular},
        {{"apply", Path("pipe.json")}, Path("pipe.json") + notRegular},
        {{"export", "/dev/zero"}, "/dev/zero" + notRegular},
        {{"import", "/dev/zero", "-o", Path("out.mxs")}, "/dev/zero" + notRegular},
        {{"apply", "/dev/zero"}, "/dev/zero" + notRegular},
        {{"export", Path("big.mxs")}, Path("big.mxs") + tooLarge},
        {{"import", Path("big.json"), "-o", Path("out.mxs")}, Path("big.json") + tooLarge},
        {{"apply", Path("big.json")}, Path("big.json") + tooLarge},
    };
    for (const Case& c : cases) {
        const PedalRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(Path("out.mxs")));
    EXPECT_EQ(ReportsWritten(), std::vector<std::string>{});
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A JSON preset nested 100 000 deep (200 kB) ended import and apply with SIGSEGV. Refused
// with exit 1: for its size, and, within the size limit, for its depth.
TEST_F(FileRefusalTest, ADeeplyNestedJsonPresetIsRefusedWithoutACrash_r33)
{
    const std::string head = R"({"format": "brk-midi-pedal-preset", "version": 1, "midiChannel": )";
    WriteFile(Path("deep.json"), head + Nested(100000) + "}");
    const std::size_t withinLimit = (PRESET_FILE_LIMIT - head.size() - 1) / 2;
    WriteFile(Path("deep-small.json"), head + Nested(withinLimit) + "}");
    ASSERT_LE(fs::file_size(Path("deep-small.json")), PRESET_FILE_LIMIT);
    const struct {
        const char* file;
        std::string why;
    } files[] = {
        {"deep.json", " is larger than " + std::to_string(PRESET_FILE_LIMIT / 1024) + " KiB"},
        {"deep-small.json", ": not a preset: nested deeper than 64 levels"},
    };
    for (const auto& file : files) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"import", Path(file.file), "-o", Path("out.mxs")},
              std::vector<std::string>{"apply", Path(file.file)}}) {
            const PedalRun run = Run(args);
            EXPECT_EQ(run.exitCode, 1) << file.file << " " << args[0];
            EXPECT_EQ(run.err, Path(file.file) + file.why + "\n");
        }
    }
    EXPECT_FALSE(fs::exists(Path("out.mxs")));
    EXPECT_EQ(ReportsWritten(), std::vector<std::string>{});
}

// A full disk part-way through a backup: the previous backup stays as it was.
TEST_F(FileRefusalTest, AFullDiskKeepsThePreviousBackup)
{
    StoreInUnit(DistinctRecord());
    const std::string previous = MxsFile(Records(DefaultPresetRecord(0)));
    WriteFile(Path("unit.mxs"), previous);
    PedalRun run;
    {
        // Smaller than a preset: the new file cannot be completed.
        FileSizeLimit diskFull(64);
        run = Run({"backup", Path("unit.mxs")});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Path("unit.mxs") + ": File too large\n");
    EXPECT_EQ(ReadFile(Path("unit.mxs")), previous);
}

}  // namespace
