// Reading, converting and writing preset files for brk-pedal.
#include "cli/preset_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include "cli/atomic_file.h"
#include "cli/command_failure.h"
#include "curve/curve.h"
#include "presets/preset_cipher.h"
#include "presets/preset_json.h"
#include "util/translation.h"

namespace {

constexpr const char* JSON_EXTENSION = ".json";
// Far more than any preset; a bigger file is refused before it fills the memory.
constexpr std::size_t PRESET_FILE_LIMIT = 1 << 20;


[[noreturn]] void Fail(const std::string& path, const std::string& why)
{
    throw CommandFailure(ExitStatus::Failure, path + ": " + why);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, std::strerror(errno));
    // One byte more than the limit tells a file at the limit from a bigger one.
    std::string contents(PRESET_FILE_LIMIT + 1, '\0');
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (in.bad())
        Fail(path, std::strerror(errno));
    contents.resize(static_cast<std::size_t>(in.gcount()));
    if (contents.size() > PRESET_FILE_LIMIT)
        Fail(path, Translate("too large for a preset"));
    return contents;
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

bool IsJsonPresetName(const std::string& path)
{
    const std::string extension = JSON_EXTENSION;
    if (path.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), path.end() - static_cast<long>(extension.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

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
    if (const auto failure = WriteFileAtomically(path, document))
        throw CommandFailure(ExitStatus::Failure, *failure);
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
