// The JSON preset: what it writes, that reading gives back the same records, that every
// bad field is named, and that a .mxs file survives the trip through JSON unchanged.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/presets/preset_cipher.h"
#include "core/presets/preset_json.h"

using namespace midi_pedal;

namespace {

using Json = nlohmann::json;

// The eight parameters all differ, so a value that lands in the wrong one shows. In order they are
// bending 200, symmetry 40, sensorMin 10, sensorMax 240, midiMin 5, midiMax 250, attackFilter 30
// and decayFilter 60.
PresetRecord DistinctRecord()
{
    // Channel 5 (4 in the record), CC 74, extra 3, Pitch Bend Down, tip = supply.
    return PresetRecord{4, 74, 3, 3, 1, {200, 40, 10, 240, 5, 250, 30, 60}};
}

// Fills each slot with the same record, so a test need not know which slot the writer takes, and a
// result can be compared with the whole set at once.
PresetRecords Records(const PresetRecord& record)
{
    PresetRecords records{};
    records.fill(record);
    return records;
}

// Parses the writer's own output into a tree that a test can change. As the rest of the document
// is valid, a refusal after one change is due to that change.
Json Document(const PresetRecord& record = DistinctRecord())
{
    return Json::parse(PresetToJson(Records(record)));
}

TEST(PresetJson, WritesTheWindowsNumbersAndNames)
{
    // Const, so that operator[] cannot quietly add a key the writer left out.
    const Json document = Document();
    EXPECT_EQ(document["format"], "brk-midi-pedal-preset");
    EXPECT_EQ(document["version"], 1);
    // Channels are stored from 0 and written from 1, so the record's 4 becomes 5. Message 3 and
    // polarity 1 are likewise positions counted from 0, written as the fourth and second names of
    // their lists.
    EXPECT_EQ(document["midiChannel"], 5);
    EXPECT_EQ(document["midiMessage"], "Pitch Bend Down");
    EXPECT_EQ(document["midiCC"], 74);
    EXPECT_EQ(document["jackPolarity"], "Tip=Supply, Ring=Wiper");
    EXPECT_EQ(document["bending"], 200);
    EXPECT_EQ(document["decayFilter"], 60);
    EXPECT_EQ(document["extraSetting"], 3);
}

TEST(PresetJson, FieldsAreWrittenInTheWindowsOrder)
{
    // Searches the raw text, because a parsed nlohmann::json object keeps its keys sorted by name
    // and would lose the written order.
    const std::string text = PresetToJson(Records(DistinctRecord()));
    const char* order[] = {"\"format\"",   "\"version\"",  "\"midiChannel\"", "\"midiMessage\"", "\"midiCC\"",
                           "\"jackPolarity\"", "\"bending\"", "\"symmetry\"", "\"sensorMin\"", "\"sensorMax\"",
                           "\"midiMin\"", "\"midiMax\"",   "\"attackFilter\"", "\"decayFilter\"", "\"extraSetting\""};
    // Zero works as the start because the opening brace comes before the first key, so even that
    // key is found at a position above 0.
    std::size_t previous = 0;
    for (const char* key : order) {
        const std::size_t at = text.find(key);
        // Must end the test: npos is the largest size_t, so it would pass the order check below
        // and then make every later key look out of order.
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key << " out of order in\n" << text;
        previous = at;
    }
}

// Every value at the ends of its range, and every list entry, survives the round trip.
TEST(PresetJson, ReadingWhatWasWrittenGivesTheSameRecord)
{
    std::vector<PresetRecord> records = {DistinctRecord(), DefaultPresetRecord(0)};
    // One record for each of the five messages, 0 to 4, with every other number at its lowest.
    for (int32_t message = 0; message < 5; ++message)
        records.push_back(PresetRecord{0, 0, 0, message, 0, {0, 0, 0, 0, 0, 0, 0, 0}});
    // The upper ends: channel 15 (written as 16), controller and extra setting 127, the last
    // message, the second polarity, and 254 for each parameter.
    records.push_back(PresetRecord{15, 127, 127, 4, 1, {254, 254, 254, 254, 254, 254, 254, 254}});
    for (const PresetRecord& record : records) {
        const JsonPresetResult read = PresetFromJson(PresetToJson(Records(record)));
        ASSERT_EQ(read.status, PresetStatus::ok) << read.problem;
        // Compares the full set, so the reader must fill every slot and not just the first.
        EXPECT_EQ(read.records, Records(record)) << PresetToJson(Records(record));
    }
}

TEST(PresetJson, MxsThroughJsonBackToMxsDecodesToTheSameRecord)
{
    PresetRandomWords prefix{};
    // Fixed words in place of random ones give the same file on every run.
    prefix.fill(0x5A5A1234u);
    const std::vector<uint8_t> original = EncipherPreset(EncodePreset(Records(DistinctRecord()), prefix));
    const DecodedPreset decoded = DecodePresetFile(original.data(), original.size());
    ASSERT_EQ(decoded.status, PresetStatus::ok);

    const JsonPresetResult read = PresetFromJson(PresetToJson(decoded.records));
    ASSERT_EQ(read.status, PresetStatus::ok) << read.problem;
    PresetRandomWords otherPrefix{};
    // A different prefix for the second file, so the comparison at the end is of decoded records
    // and not of file bytes, and the prefix must not leak into them.
    otherPrefix.fill(0x0BADF00Du);
    const std::vector<uint8_t> again = EncipherPreset(EncodePreset(read.records, otherPrefix));
    const DecodedPreset redecoded = DecodePresetFile(again.data(), again.size());
    ASSERT_EQ(redecoded.status, PresetStatus::ok);
    EXPECT_EQ(redecoded.records, decoded.records);
}

TEST(PresetJson, ExtraSettingMayBeLeftOutAndThenIsTheDefault)
{
    Json document = Document();
    // This field may be absent, unlike midiChannel or decayFilter, whose removal is refused in the
    // table of bad fields below.
    document.erase("extraSetting");
    const JsonPresetResult read = PresetFromJson(document.dump());
    ASSERT_EQ(read.status, PresetStatus::ok) << read.problem;
    EXPECT_EQ(read.records[0].extraSetting, DEFAULT_EXTRA_SETTING);
}

// One row of the table: the valid document gets this value under this key, and reading it must
// fail with exactly this problem text. A key the document does not have is added, which is how the
// misspelt field is tested.
struct BadField {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    const char* key;
    Json value;  // a discarded value removes the key
    const char* problem;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadField. Without it a failing row would be shown as raw bytes.
void PrintTo(const BadField& field, std::ostream* out) { *out << field.name; }

// Adds nothing of its own; TEST_P needs a fixture class to supply GetParam().
class BadFieldTest : public ::testing::TestWithParam<BadField> {};

TEST_P(BadFieldTest, IsRefusedNamingTheField)
{
    Json document = Document();
    // A discarded value must not be assigned, since it would be dumped as text that is not JSON
    // and the parser would refuse the document before any field was looked at.
    if (GetParam().value.is_discarded())
        document.erase(GetParam().key);
    else
        document[GetParam().key] = GetParam().value;
    const JsonPresetResult read = PresetFromJson(document.dump());
    EXPECT_EQ(read.status, PresetStatus::corrupt);
    EXPECT_EQ(read.problem, GetParam().problem);
}

// No JSON text yields a discarded value, so it cannot be confused with one a row wants written.
// Null would not do, because the attackFilter row writes a real null.
const Json MISSING = Json(Json::value_t::discarded);

// Most numeric rows sit just past a bound, such as 17 for 1..16 or 255 for 0..254.
// 18446744073709551615 is 2^64-1, which would turn into -1 if squeezed into a signed 64-bit
// number, so the message must show it unchanged. Long text is cut after 40 bytes. In the last row
// 39 x's are followed by a two-byte character, so a cut at 40 would split it; the quote stops at
// 39 instead and stays valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    PresetJson, BadFieldTest,
    ::testing::Values(
        BadField{"ChannelAbove", "midiChannel", 17, "midiChannel: 17 is outside 1..16"},
        BadField{"ChannelZero", "midiChannel", 0, "midiChannel: 0 is outside 1..16"},
        BadField{"ChannelAsText", "midiChannel", "5", "midiChannel: \"5\" is not a whole number"},
        BadField{"ChannelFraction", "midiChannel", 5.5, "midiChannel: 5.5 is not a whole number"},
        BadField{"ChannelMissing", "midiChannel", MISSING, "midiChannel: missing"},
        BadField{"MessageUnknown", "midiMessage", "Pitch Bend",
                 "midiMessage: \"Pitch Bend\" is not one of \"Control Change\", \"Aftertouch\", \"Pitch Bend Up\", "
                 "\"Pitch Bend Down\", \"Pitch Bend Both\""},
        BadField{"MessageAsNumber", "midiMessage", 3,
                 "midiMessage: 3 is not one of \"Control Change\", \"Aftertouch\", \"Pitch Bend Up\", "
                 "\"Pitch Bend Down\", \"Pitch Bend Both\""},
        BadField{"ControllerAbove", "midiCC", 128, "midiCC: 128 is outside 0..127"},
        BadField{"ControllerNegative", "midiCC", -1, "midiCC: -1 is outside 0..127"},
        BadField{"ControllerHuge", "midiCC", 18446744073709551615ULL, "midiCC: 18446744073709551615 is outside 0..127"},
        BadField{"WiringUnknown", "jackPolarity", "Tip=Wiper",
                 "jackPolarity: \"Tip=Wiper\" is not one of \"Tip=Wiper, Ring=Supply\", \"Tip=Supply, Ring=Wiper\""},
        BadField{"BendingAbove", "bending", 255, "bending: 255 is outside 0..254"},
        BadField{"SymmetryNegative", "symmetry", -1, "symmetry: -1 is outside 0..254"},
        BadField{"SensorMinAbove", "sensorMin", 300, "sensorMin: 300 is outside 0..254"},
        BadField{"SensorMaxAsText", "sensorMax", "254", "sensorMax: \"254\" is not a whole number"},
        BadField{"MidiMinBoolean", "midiMin", true, "midiMin: true is not a whole number"},
        BadField{"MidiMaxAbove", "midiMax", 1000, "midiMax: 1000 is outside 0..254"},
        BadField{"AttackFilterNull", "attackFilter", nullptr, "attackFilter: null is not a whole number"},
        BadField{"DecayFilterMissing", "decayFilter", MISSING, "decayFilter: missing"},
        BadField{"ExtraSettingAbove", "extraSetting", 128, "extraSetting: 128 is outside 0..127"},
        BadField{"MisspeltField", "bendng", 100, "bendng: unknown field"},
        BadField{"FormatOther", "format", "something-else",
                 "format: \"something-else\" is not \"brk-midi-pedal-preset\""},
        BadField{"FormatMissing", "format", MISSING, "format: missing"},
        BadField{"VersionMissing", "version", MISSING, "version: missing"},
        BadField{"VersionZero", "version", 0, "version: 0 is not a version number"},
        BadField{"VersionAsText", "version", "1", "version: \"1\" is not a version number"},
        // A problem quotes a short value, never a whole array, object or long text.
        BadField{"ChannelAsArray", "midiChannel", Json::parse("[[[[1]]], 2]"),
                 "midiChannel: [...] is not a whole number"},
        BadField{"WiringAsObject", "jackPolarity", Json::parse(R"({"a": {"b": 1}})"),
                 "jackPolarity: {...} is not one of \"Tip=Wiper, Ring=Supply\", \"Tip=Supply, Ring=Wiper\""},
        BadField{"FormatLongText", "format", std::string(5000, 'x'),
                 "format: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not \"brk-midi-pedal-preset\""},
        BadField{"FormatLongTextCutAtACharacter", "format", std::string(39, 'x') + "\u00e9\u00e9",
                 "format: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not \"brk-midi-pedal-preset\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetJson, TheFirstBadFieldInTheWrittenOrderIsNamed)
{
    Json document = Document();
    // dump() writes keys sorted by name, so decayFilter stands before midiCC in this text. Naming
    // midiCC shows that the reader checks in its own fixed order, not in the order of the
    // document.
    document["decayFilter"] = 999;
    document["midiCC"] = 200;
    EXPECT_EQ(PresetFromJson(document.dump()).problem, "midiCC: 200 is outside 0..127");
}

TEST(PresetJson, ANewerVersionIsRefusedWithTheWindowsWordingBeforeItsFieldsAreRead)
{
    Json document = Document();
    // With version 1 the channel 99 and the unknown field would each make the result corrupt.
    // Getting newerVersion shows that the version is judged before either of them.
    document["version"] = 2;
    document["midiChannel"] = 99;     // a later version may mean something else by it
    document["newField"] = "anything";
    const JsonPresetResult read = PresetFromJson(document.dump());
    EXPECT_EQ(read.status, PresetStatus::newerVersion);
    EXPECT_EQ(read.problem, "Unable to load preset file: it was saved by a newer version");
}

TEST(PresetJson, TextThatIsNoPresetDocumentIsRefused)
{
    // Two kinds of refusal: text the parser rejects, among it the empty text and the trailing
    // comma, and valid JSON whose top level is an array or a number.
    for (const char* text : {"", "{", "not json", "[1, 2]", "42", "{\"format\": \"brk-midi-pedal-preset\",}"}) {
        const JsonPresetResult read = PresetFromJson(text);
        EXPECT_EQ(read.status, PresetStatus::corrupt) << text;
        EXPECT_FALSE(read.problem.empty()) << text;
    }
    EXPECT_EQ(PresetFromJson("[1, 2]").problem, "not a JSON object");
    // rfind with position 0 matches at the very start only, so this tests the prefix; what follows
    // it is the parser's own wording.
    EXPECT_EQ(PresetFromJson("{").problem.rfind("not valid JSON: ", 0), 0u) << PresetFromJson("{").problem;
}

// Nested(2, "1") gives [[1]]. The inner text may be empty, which leaves an empty array in the
// middle.
std::string Nested(int depth, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
        std::string(static_cast<std::size_t>(depth), ']');
}

// A 200 kB document nested 100 000 deep ended brk-pedal with a stack overflow: the problem's
// text printed the value recursively. Nesting is now bounded before anything walks it.
TEST(PresetJson, DeepNestingIsRefusedBeforeParsing_r33)
{
    const std::string tooDeep = "not a preset: nested deeper than 64 levels";
    // Depth counts objects and arrays together: in the last text the outer brace is one level and
    // the arrays are 64 more, 65 in all and so one too many. The second text also lacks most
    // fields, yet the depth is what gets reported.
    for (const std::string& text :
         {Nested(100000, "1"),
          R"({"format": "brk-midi-pedal-preset", "version": 1, "midiChannel": )" + Nested(100000, "") + "}",
          "{\"a\": " + Nested(PRESET_JSON_MAX_DEPTH, "") + "}"}) {
        const JsonPresetResult read = PresetFromJson(text);
        EXPECT_EQ(read.status, PresetStatus::corrupt);
        EXPECT_EQ(read.problem, tooDeep) << text.substr(0, 80);
    }
    // At the bound, and with brackets inside strings (escaped quotes among them), the
    // document is read as usual and refused for what it holds.
    EXPECT_EQ(PresetFromJson(Nested(PRESET_JSON_MAX_DEPTH, "1")).problem, "not a JSON object");
    Json document = Document();
    // The dump writes the leading quote as \", so a depth count that took it for the end of the
    // string would see 1000 open brackets and refuse the document as too deep.
    document["format"] = "\"" + std::string(1000, '[');
    EXPECT_EQ(PresetFromJson(document.dump()).problem.rfind("format: \"\\\"[[[", 0), 0u)
        << PresetFromJson(document.dump()).problem;
}

// Found by the fuzzer: the parser reports a number beyond a double's range as out_of_range,
// not as a parse error, and that escaped as an exception that ended the program.
TEST(PresetJson, NumberTooBigForADouble_IsRefusedNotThrown)
{
    for (const char* text : {"8888844E448", R"({"format": "brk-midi-pedal-preset", "version": 1, "bending": 1e400})"}) {
        // Declared outside the macro, which runs its statement in a block of its own, so the
        // checks below can still see the result.
        JsonPresetResult read;
        EXPECT_NO_THROW(read = PresetFromJson(text)) << text;
        EXPECT_EQ(read.status, PresetStatus::corrupt) << text;
        EXPECT_EQ(read.problem.rfind("not valid JSON: number overflow", 0), 0u) << read.problem;
    }
}

// The parser quotes the text it stopped at, which may run to the end of the file (an
// unterminated string, a number too long for a double): the problem quotes its start only.
TEST(PresetJson, AParseErrorQuotesTheTextItStoppedAtShortened)
{
    const std::string longRun(60000, '9');
    const std::string cut = std::string(40, '9') + "...";
    // The columns can be worked out: the 12 characters up to and including the opening quote,
    // 60000 nines, and one more for the end of the input give 60013. What was last read is cut to
    // 40 characters, and for a string the opening quote is one of them, which leaves 39 nines. The
    // number has no quote and keeps 40.
    const struct {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"unterminated string", "{\"format\": \"" + longRun,
         "not valid JSON: parse error at line 1, column 60013: syntax error while parsing value - invalid string: "
         "missing closing quote; last read: '\"" +
             std::string(39, '9') + "...'"},
        {"number too long for a double", "{\"format\": " + longRun + "}",
         "not valid JSON: number overflow parsing '" + cut + "'"},
        {"unterminated string where a key is expected, then what was expected",
         "{\"format\": 1 " + std::string(1, '"') + longRun,
         "not valid JSON: parse error at line 1, column 60015: syntax error while parsing object - invalid string: "
         "missing closing quote; last read: '\"" +
             std::string(39, '9') + "...'; expected '}'"},
        {"bad character at the end of a long string", "[\"" + longRun + std::string(1, '\x01') + "\"]",
         "not valid JSON: parse error at line 1, column 60003: syntax error while parsing value - invalid string: "
         "control character U+0001 (SOH) must be escaped to \\u0001; last read: '\"" +
             std::string(39, '9') + "...'"},
    };
    for (const auto& c : cases) {
        const JsonPresetResult read = PresetFromJson(c.text);
        EXPECT_EQ(read.status, PresetStatus::corrupt) << c.name;
        // Compared as a whole, including the words that come from the JSON library, so a library
        // release that words its errors differently would fail here.
        EXPECT_EQ(read.problem, c.problem) << c.name;
    }
}

// A .mxs file may hold numbers no control can show; they cannot be written as JSON.
TEST(PresetJson, ARecordOutsideTheControlsRangesIsNotWritten)
{
    struct Case {
        PresetRecord record;
        const char* problem;
    };
    const PresetRecord base = DistinctRecord();
    // Changes a copy and leaves base valid, so each row has one bad field. The parameter is auto
    // because every lambda passed in has its own type.
    auto with = [&base](auto change) {
        PresetRecord record = base;
        change(record);
        return record;
    };
    // The problem gives the number as it would be written, so a stored channel of 16 is reported
    // as 17. Message 5 and polarity 2 are one past the ends of their lists, and parameters[6] is
    // the attack filter.
    const Case cases[] = {
        {with([](PresetRecord& r) { r.midiChannel = 16; }), "midiChannel: 17 is outside 1..16"},
        {with([](PresetRecord& r) { r.midiMessage = 5; }), "midiMessage: 5 is no entry of the MIDI Message list"},
        {with([](PresetRecord& r) { r.midiCC = 128; }), "midiCC: 128 is outside 0..127"},
        {with([](PresetRecord& r) { r.jackPolarity = 2; }), "jackPolarity: 2 is no entry of the Jack Polarity list"},
        {with([](PresetRecord& r) { r.parameters[6] = 255; }), "attackFilter: 255 is outside 0..254"},
        {with([](PresetRecord& r) { r.extraSetting = 200; }), "extraSetting: 200 is outside 0..127"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidatePresetRecord(c.record), c.problem);
        // The writer throws where the validator returns text, so a caller must check the record
        // first or catch the exception.
        EXPECT_THROW(PresetToJson(Records(c.record)), std::invalid_argument) << c.problem;
    }
    // Empty text means no problem, which also shows that the rows above fail through their change
    // and not through the base record.
    EXPECT_EQ(ValidatePresetRecord(base), "");
}

}  // namespace
