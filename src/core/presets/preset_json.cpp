// The JSON preset, written and read with nlohmann-json.
#include "core/presets/preset_json.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/unit/setting_names.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

using Json = nlohmann::ordered_json;

constexpr int FIRST_CHANNEL = 1;  // the window counts channels from 1; the record from 0
// Longer strings are cut in a problem's text: the line names the field, not the file.
constexpr std::size_t QUOTED_STRING_LIMIT = 40;

// Whether brackets and braces outside strings nest deeper than `limit` anywhere in `text`.
// A malformed text may pass: the parser then refuses it, with the nesting known bounded.
bool NestsDeeperThan(const std::string& text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The start of a long text, cut at a character's start (so that it stays UTF-8) and marked.
std::string Shortened(const std::string& text)
{
    if (text.size() <= QUOTED_STRING_LIMIT)
        return text;
    std::size_t end = QUOTED_STRING_LIMIT;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

// The JSON library's description of a fault, with the text it quotes cut short: it quotes
// what it stopped at ("last read: '...'", "number overflow parsing '...'"), and that may be
// a whole unterminated string or number, as long as the file.
std::string ShortenedLibraryText(const std::string& text)
{
    for (const std::string anchor : {"last read: '", "parsing '"}) {
        const std::size_t start = text.find(anchor);
        if (start == std::string::npos)
            continue;
        const std::size_t from = start + anchor.size();
        // What follows the quoted text is short and the library's own: "'; expected '}'" or "'".
        std::size_t end = text.rfind("'; expected ");
        if (end == std::string::npos || end < from)
            end = text.rfind('\'');
        if (end == std::string::npos || end < from)
            continue;
        return text.substr(0, from) + Shortened(text.substr(from, end - from)) + text.substr(end);
    }
    return text;
}

// A value as a problem's text quotes it: numbers, booleans and null as written, a string
// cut short, an array or object as "[...]" or "{...}" (a value may be arbitrarily large).
std::string Quoted(const Json& value)
{
    if (value.is_array())
        return "[...]";
    if (value.is_object())
        return "{...}";
    if (value.is_string())
        return Json(Shortened(value.get_ref<const std::string&>()))
            .dump(-1, ' ', false, Json::error_handler_t::replace);
    return value.dump();
}

std::string Outside(const char* key, const std::string& value, int low, int high)
{
    // TRANSLATORS: a field of a JSON preset, its value and the range it must lie in:
    // "bending: 300 is outside 0..254".
    return FormatText(Translate("%s: %s is outside %d..%d"), key, value.c_str(), low, high);
}

// TRANSLATORS: a field that a JSON preset lacks: "midi-cc: missing".
std::string Missing(const char* key) { return FormatText(Translate("%s: missing"), key); }

template <std::size_t N>
std::string EntriesText(const std::array<const char*, N>& entries)
{
    std::string text;
    for (const char* entry : entries)
        text += (text.empty() ? "\"" : ", \"") + std::string(entry) + "\"";
    return text;
}

template <std::size_t N>
int IndexOf(const std::array<const char*, N>& entries, const std::string& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == entries[i])
            return static_cast<int>(i);
    return -1;
}

// Reads the fields of one document in a fixed order, keeping the first problem.
class FieldReader final {
public:
    explicit FieldReader(const Json& document) : document(document) {}

    bool Has(const char* key) const { return document.contains(key); }

    // A whole number in low..high.
    int32_t Number(const char* key, int low, int high)
    {
        if (!problem.empty())
            return 0;
        if (!Has(key)) {
            problem = Missing(key);
            return 0;
        }
        const Json& value = document.at(key);
        if (!value.is_number_integer()) {
            problem = FormatText(Translate("%s: %s is not a whole number"), key, Quoted(value).c_str());
            return 0;
        }
        // Compared without conversion, so that a number too big for any integer type is
        // refused as it was written.
        const bool inRange = value.is_number_unsigned()
                                 ? value.get<unsigned long long>() <= static_cast<unsigned long long>(high) &&
                                       static_cast<long long>(value.get<unsigned long long>()) >= low
                                 : value.get<long long>() >= low && value.get<long long>() <= high;
        if (!inRange) {
            problem = Outside(key, Quoted(value), low, high);
            return 0;
        }
        return static_cast<int32_t>(value.get<long long>());
    }

    // One of a list's entries, returned as its index.
    template <std::size_t N>
    int32_t Entry(const char* key, const std::array<const char*, N>& entries)
    {
        if (!problem.empty())
            return 0;
        if (!Has(key)) {
            problem = Missing(key);
            return 0;
        }
        const Json& value = document.at(key);
        const int index = value.is_string() ? IndexOf(entries, value.get<std::string>()) : -1;
        if (index < 0)
            // TRANSLATORS: a field, its value and the values allowed, as the file writes them.
            problem = FormatText(Translate("%s: %s is not one of %s"), key, Quoted(value).c_str(),
                                 EntriesText(entries).c_str());
        return index < 0 ? 0 : index;
    }

    std::string problem;

private:
    const Json& document;
};

bool IsKnownKey(const std::string& key)
{
    for (const char* known : {JSON_FORMAT_KEY, JSON_VERSION_KEY, JSON_MIDI_CHANNEL_KEY, JSON_MIDI_MESSAGE_KEY,
                              JSON_MIDI_CC_KEY, JSON_JACK_POLARITY_KEY, JSON_EXTRA_SETTING_KEY})
        if (key == known)
            return true;
    for (const char* known : JSON_PARAMETER_KEYS)
        if (key == known)
            return true;
    return false;
}

}  // namespace

PresetJsonProblem ValidatePresetRecord(const PresetRecord& record)
{
    if (record.midiChannel < 0 || record.midiChannel >= MIDI_CHANNEL_COUNT)
        return Outside(JSON_MIDI_CHANNEL_KEY, std::to_string(record.midiChannel + 1LL), FIRST_CHANNEL, MIDI_CHANNEL_COUNT);
    if (record.midiMessage < 0 || record.midiMessage >= static_cast<int32_t>(MESSAGE_LABELS.size()))
        return FormatText(Translate("%s: %d is no entry of the MIDI Message list"), JSON_MIDI_MESSAGE_KEY,
                          static_cast<int>(record.midiMessage));
    if (record.midiCC < 0 || record.midiCC >= MIDI_CONTROLLER_COUNT)
        return Outside(JSON_MIDI_CC_KEY, std::to_string(record.midiCC), 0, MIDI_CONTROLLER_COUNT - 1);
    if (record.jackPolarity < 0 || record.jackPolarity >= static_cast<int32_t>(JACK_POLARITY_LABELS.size()))
        return FormatText(Translate("%s: %d is no entry of the Jack Polarity list"), JSON_JACK_POLARITY_KEY,
                          static_cast<int>(record.jackPolarity));
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        const int32_t value = record.parameters[static_cast<std::size_t>(k)];
        if (value < 0 || value > PARAMETER_MAX)
            return Outside(JSON_PARAMETER_KEYS[static_cast<std::size_t>(k)], std::to_string(value), 0, PARAMETER_MAX);
    }
    if (record.extraSetting < 0 || record.extraSetting > MIDI_DATA_MAX)
        return Outside(JSON_EXTRA_SETTING_KEY, std::to_string(record.extraSetting), 0, MIDI_DATA_MAX);
    return {};
}

std::string PresetToJson(const PresetRecords& records)
{
    const PresetRecord& record = records[0];
    if (const PresetJsonProblem problem = ValidatePresetRecord(record); !problem.empty())
        throw std::invalid_argument(problem);

    Json document;
    document[JSON_FORMAT_KEY] = PRESET_JSON_FORMAT;
    document[JSON_VERSION_KEY] = PRESET_JSON_VERSION;
    document[JSON_MIDI_CHANNEL_KEY] = record.midiChannel + FIRST_CHANNEL;
    document[JSON_MIDI_MESSAGE_KEY] = MESSAGE_LABELS[static_cast<std::size_t>(record.midiMessage)];
    document[JSON_MIDI_CC_KEY] = record.midiCC;
    document[JSON_JACK_POLARITY_KEY] = JACK_POLARITY_LABELS[static_cast<std::size_t>(record.jackPolarity)];
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        document[JSON_PARAMETER_KEYS[static_cast<std::size_t>(k)]] = record.parameters[static_cast<std::size_t>(k)];
    document[JSON_EXTRA_SETTING_KEY] = record.extraSetting;
    return document.dump(2) + "\n";
}

JsonPresetResult PresetFromJson(const std::string& text)
{
    JsonPresetResult result;
    if (NestsDeeperThan(text, PRESET_JSON_MAX_DEPTH)) {
        // TRANSLATORS: the most levels of brackets and braces a JSON preset may nest.
        result.problem = FormatText(Translate("not a preset: nested deeper than %d levels"), PRESET_JSON_MAX_DEPTH);
        return result;
    }
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        // Not only parse_error: a number too big for a double is out_of_range. The library's
        // text starts with its own tag, "[json.exception.parse_error.101] ".
        const std::string what = error.what();
        const std::size_t tagEnd = what.find("] ");
        // TRANSLATORS: followed by the JSON library's own (English) description of the fault.
        result.problem =
            FormatText(Translate("not valid JSON: %s"),
                       ShortenedLibraryText(tagEnd == std::string::npos ? what : what.substr(tagEnd + 2)).c_str());
        return result;
    }
    if (!document.is_object()) {
        result.problem = Translate("not a JSON object");
        return result;
    }
    const auto format = document.find(JSON_FORMAT_KEY);
    if (format == document.end()) {
        result.problem = Missing(JSON_FORMAT_KEY);
        return result;
    }
    if (*format != PRESET_JSON_FORMAT) {
        result.problem =
            FormatText(Translate("%s: %s is not \"%s\""), JSON_FORMAT_KEY, Quoted(*format).c_str(), PRESET_JSON_FORMAT);
        return result;
    }
    const auto version = document.find(JSON_VERSION_KEY);
    if (version == document.end()) {
        result.problem = Missing(JSON_VERSION_KEY);
        return result;
    }
    // A parsed positive whole number is unsigned in nlohmann-json; versions count from 1.
    if (!version->is_number_unsigned() || version->get<unsigned long long>() < 1) {
        result.problem =
            FormatText(Translate("%s: %s is not a version number"), JSON_VERSION_KEY, Quoted(*version).c_str());
        return result;
    }
    if (version->get<unsigned long long>() > static_cast<unsigned long long>(PRESET_JSON_VERSION)) {
        result.status = PresetStatus::newerVersion;
        result.problem = Translate("Unable to load preset file: it was saved by a newer version");
        return result;
    }
    for (const auto& item : document.items()) {
        if (!IsKnownKey(item.key())) {
            result.problem = FormatText(Translate("%s: unknown field"), Shortened(item.key()).c_str());
            return result;
        }
    }

    FieldReader fields(document);
    PresetRecord record = DefaultPresetRecord(0);
    record.midiChannel = fields.Number(JSON_MIDI_CHANNEL_KEY, FIRST_CHANNEL, MIDI_CHANNEL_COUNT) - FIRST_CHANNEL;
    record.midiMessage = fields.Entry(JSON_MIDI_MESSAGE_KEY, MESSAGE_LABELS);
    record.midiCC = fields.Number(JSON_MIDI_CC_KEY, 0, MIDI_CONTROLLER_COUNT - 1);
    record.jackPolarity = fields.Entry(JSON_JACK_POLARITY_KEY, JACK_POLARITY_LABELS);
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        record.parameters[static_cast<std::size_t>(k)] =
            fields.Number(JSON_PARAMETER_KEYS[static_cast<std::size_t>(k)], 0, PARAMETER_MAX);
    if (fields.Has(JSON_EXTRA_SETTING_KEY))
        record.extraSetting = fields.Number(JSON_EXTRA_SETTING_KEY, 0, MIDI_DATA_MAX);
    if (!fields.problem.empty()) {
        result.problem = fields.problem;
        return result;
    }

    // This build has one sensor; any other gets the window's defaults, as from a .mxs file
    // without a record for it.
    for (int s = 0; s < SENSOR_COUNT; ++s)
        result.records[static_cast<std::size_t>(s)] = s == 0 ? record : DefaultPresetRecord(s);
    result.status = PresetStatus::ok;
    return result;
}

}  // namespace midi_pedal
