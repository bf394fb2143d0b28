// Reading, converting and writing preset files for brk-pedal, through the preset file I/O
// the window uses: the same files are refused for the same reasons.
#include "cli/preset_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <stdexcept>

#include "cli/command_failure.h"
#include "core/curve/curve.h"
#include "core/presets/atomic_file.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_file.h"
#include "core/presets/preset_json.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

[[noreturn]] void FailWith(const std::string& message) { throw CommandFailure(ExitStatus::Failure, message); }

[[noreturn]] void Fail(const std::string& path, const std::string& why) { FailWith(path + ": " + why); }

// The file's bytes, or a failure in the window's words: a FIFO, a device, a folder or a file
// larger than PRESET_FILE_LIMIT is refused at once, without waiting and without reading it.
std::string ReadWholeFile(const std::string& path)
{
    const PresetFileBytes file = ReadPresetFileBytes(path);
    switch (file.status) {
    case PresetReadStatus::ok:
        return std::string(file.bytes.begin(), file.bytes.end());
    case PresetReadStatus::notRegular:
        FailWith(FormatText(Translate("%s is not a regular file"), path.c_str()));
    case PresetReadStatus::tooLarge:
        FailWith(FormatText(Translate("%s is larger than %zu KiB"), path.c_str(), PRESET_FILE_LIMIT / 1024));
    case PresetReadStatus::openFailed:
    case PresetReadStatus::readFailed:
        break;
    }
    Fail(path, std::strerror(file.errorCode));
}

// The prefix only makes equal presets encipher differently; it needs no strength.
PresetRandomWords RandomPrefix()
{
    std::random_device source;
    PresetRandomWords words{};
    for (uint32_t& word : words)
        word = source();
    return words;
}

}  // namespace

PresetRecords ReadJsonPresetFile(const std::string& path)
{
    const JsonPresetResult preset = PresetFromJson(ReadWholeFile(path));
    if (preset.status != PresetStatus::ok)
        Fail(path, preset.problem);
    return preset.records;
}

PresetRecords ReadPresetFile(const std::string& path)
{
    if (IsJsonPresetName(path))
        return ReadJsonPresetFile(path);
    const std::string contents = ReadWholeFile(path);
    const DecodedPreset preset =
        DecodePresetFile(reinterpret_cast<const uint8_t*>(contents.data()), contents.size());
    if (preset.status == PresetStatus::newerVersion)
        Fail(path, Translate("Unable to load preset file: it was saved by a newer version"));
    if (preset.status != PresetStatus::ok)
        Fail(path, Translate("Error: corrupt or invalid preset file"));
    return preset.records;
}

void RefuseValuesOutOfRange(const std::string& path, const PresetRecords& records)
{
    // A .mxs file's checksum says nothing of its numbers: a crafted one may hold any.
    for (const PresetRecord& record : records)
        if (const PresetJsonProblem problem = ValidatePresetRecord(record); !problem.empty())
            Fail(path, problem);
}

std::string PresetDocument(const PresetRecords& records, bool json)
{
    if (json)
        return PresetToJson(records);
    const std::vector<uint8_t> file = EncipherPreset(EncodePreset(records, RandomPrefix()));
    return std::string(file.begin(), file.end());
}

void WritePresetFile(const std::string& path, const PresetRecords& records)
{
    std::string document;
    try {
        document = PresetDocument(records, IsJsonPresetName(path));
    } catch (const std::invalid_argument& invalid) {
        // TRANSLATORS: followed by the setting's problem.
        Fail(path, FormatText(Translate("cannot be written as JSON: %s"), invalid.what()));
    }
    const FileSaveResult saved = SaveFileContents(path, std::vector<uint8_t>(document.begin(), document.end()));
    switch (saved.status) {
    case FileSaveStatus::saved:
        return;
    case FileSaveStatus::readOnly:
        FailWith(FormatText(Translate("%s is read-only"), path.c_str()));
    case FileSaveStatus::notRegular:
        FailWith(FormatText(Translate("%s is not a regular file"), path.c_str()));
    case FileSaveStatus::failed:
        break;
    }
    Fail(path, std::strerror(saved.errorCode));
}

SensorArray SettingsForUpload(const PresetRecords& records)
{
    SensorArray settings{};
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const auto index = static_cast<std::size_t>(s);
        settings[index] = DefaultSensorSettings(s);
        ApplyRecordToSettings(records[index], settings[index]);
        float x[CURVE_POINTS];
        float y[CURVE_POINTS];
        ComputeDerivedSettings(settings[index], x, y);
    }
    return settings;
}

PresetRecords RecordsFromSettings(const SensorArray& settings)
{
    PresetRecords records{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        records[static_cast<std::size_t>(s)] = RecordFromSettings(settings[static_cast<std::size_t>(s)]);
    return records;
}

}  // namespace midi_pedal
