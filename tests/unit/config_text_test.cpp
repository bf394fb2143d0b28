// Which configuration files go to the toolkit's parser: those it reads without a word.
#include <string>

#include <gtest/gtest.h>

#include "core/config/config_text.h"

using namespace midi_pedal;

namespace {

TEST(ConfigText, TakesWhatTheParserReadsSilentlyAndNothingElse)
{
    struct Case {
        const char* name;
        // A std::string rather than a C string, because some cases hold NUL bytes; those give
        // their length explicitly, as "A=1\0\n" with 5, or the text would end at the NUL.
        std::string text;
        bool wellFormed;
    };
    // Most refused cases break one rule each. The oversized one is a single long comment line,
    // acceptable but for being one byte over CONFIG_FILE_LIMIT, so only the size check can refuse
    // it.
    const Case cases[] = {
        {"empty", "", true},
        {"what the program writes", "LastPreset=Live.mxs\nLastPresetFolder=/home/u/presets\n", true},
        {"groups and comments", "# comment\n; another\n\n[Window]  # trailing\nWidth = 800\n[Other]\nWidth=1\n", true},
        {"empty value", "Key=\n", true},
        {"CRLF line ends", "A=1\r\nB=2\r\n", true},
        {"escaped bracket in group", "[a\\]b]\nK=1\n", true},
        {"non-ASCII value", "LastPreset=Grüße ♪.mxs\n", true},
        {"line without =", "LastPreset\n", false},
        {"empty key", "=value\n", false},
        {"unclosed group", "[Window\nK=1\n", false},
        {"text after group", "[Window] junk\n", false},
        {"duplicate key", "A=1\nA=2\n", false},
        {"not UTF-8", "LastPreset=\xff\xfe\n", false},
        {"NUL byte", std::string("A=1\0\n", 5), false},
        {"random bytes", std::string("\x8b\x1f\x00\x13\xee\nzz\xc1", 9), false},
        {"over the limit", std::string(CONFIG_FILE_LIMIT + 1, '#'), false},
    };
    // The name labels a failure, as some of the texts are not printable.
    for (const Case& c : cases)
        EXPECT_EQ(IsWellFormedConfigText(c.text), c.wellFormed) << c.name;
    // The same key in two groups is two entries.
    EXPECT_TRUE(IsWellFormedConfigText("[a]\nK=1\n[b]\nK=1\n"));
}

}  // namespace
