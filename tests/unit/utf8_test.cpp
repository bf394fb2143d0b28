// UTF-8 validity of text from outside: every malformation the decoders downstream would
// otherwise turn into something else.
#include <string>

#include <gtest/gtest.h>

#include "core/util/utf8.h"

using namespace midi_pedal;

namespace {

// Overlong forms matter because a lax decoder turns c0 af into a plain slash, which a check for
// the byte 2f would have missed.
TEST(Utf8, AcceptsWellFormedTextAndRefusesEveryMalformation)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The nul row needs its explicit length of 3, or the string would end after the a. The pair f4
    // 8f bf bf and f4 90 80 80 sits on either side of the limit: U+10FFFF and one above it.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "/home/user/Live.mxs", true},
        {"two bytes", "Grüße", true},
        {"three bytes", "♪ Ω", true},
        {"four bytes", "\xf0\x9f\x8e\xb9", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"nul", std::string("a\0b", 3), false},
        {"lone continuation", "\x80", false},
        {"truncated", "\xc3", false},
        {"truncated four", "\xf0\x9f\x8e", false},
        {"bad continuation", "\xc3(", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"invalid lead", "\xff", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
}

}  // namespace
