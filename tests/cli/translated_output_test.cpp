// brk-pedal in the user's language: what it says to a person is translated; what a script
// reads (JSON, the monitor's readings, exit codes, the files it writes) is the same in
// every language.
#include <string>
#include <vector>

#include <clocale>

#include "cli/pedal_process.h"
#include "core/unit/setting_text.h"
#include "support/test_languages.h"
#include "core/util/translation.h"

using namespace midi_pedal;

namespace {

class TranslatedOutputTest : public PedalTest, public ::testing::WithParamInterface<TestLanguage> {
protected:
    void TearDown() override
    {
        unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
        PedalTest::TearDown();
    }

    PedalRun RunIn(const TestLanguage& language, const std::vector<std::string>& args)
    {
        // A pedal in the jack, held still: the monitor prints a reading, not a sentence.
        return Run(args, {{"LOCPATH", BRK_TEST_LOCALE_DIR},
                          {"LC_ALL", language.locale},
                          {"BRK_VIRTUAL_PEDAL_POSITION", "64"}});
    }
};

TEST_P(TranslatedOutputTest, ShowNamesTheSettingsAsTheWindowDoesInTheLanguage)
{
    StoreInUnit(DistinctRecord());
    const PedalRun english = RunIn(ENGLISH, {"show"});
    const PedalRun translated = RunIn(GetParam(), {"show"});
    ASSERT_EQ(translated.exitCode, 0) << translated.err;
    EXPECT_NE(translated.out, english.out);

    // What the window's words for these settings are in the language, from its catalog.
    SensorSettings settings = DefaultSensorSettings(0);
    ApplyRecordToSettings(DistinctRecord(), settings);
    SetLanguageEnvironment(GetParam());
    UseUserLocale(BRK_CATALOG_DIR);
    std::string expected;
    for (const SettingText& text : SettingTexts(settings))
        expected += text.label + " " + text.value + "\n";
    EXPECT_EQ(translated.out, expected);
}

TEST_P(TranslatedOutputTest, WhatScriptsReadIsTheSameAsInEnglish)
{
    StoreInUnit(DistinctRecord());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show", "--json"}, {"list", "--json"}, {"monitor", "--count", "1"}}) {
        SCOPED_TRACE(args.front());
        const PedalRun english = RunIn(ENGLISH, args);
        const PedalRun translated = RunIn(GetParam(), args);
        EXPECT_EQ(translated.exitCode, english.exitCode) << translated.err;
        EXPECT_EQ(translated.out, english.out);
    }
    // A preset written in the language reads back as the one written in English.
    ASSERT_EQ(RunIn(GetParam(), {"backup", Path("translated.mxs")}).exitCode, 0);
    ASSERT_EQ(RunIn(ENGLISH, {"backup", Path("english.json")}).exitCode, 0);
    const PedalRun exported = RunIn(ENGLISH, {"export", Path("translated.mxs")});
    EXPECT_EQ(exported.out, ReadFile(Path("english.json")));
}

TEST_P(TranslatedOutputTest, AFailureIsToldInTheLanguageWithTheSameExitStatus)
{
    const std::vector<std::string> args = {"show", "--unit", "no-such-serial"};
    const PedalRun english = RunIn(ENGLISH, args);
    const PedalRun translated = RunIn(GetParam(), args);
    EXPECT_EQ(translated.exitCode, english.exitCode);
    EXPECT_NE(translated.err, english.err);
    EXPECT_NE(translated.err.find("no-such-serial"), std::string::npos) << translated.err;
    EXPECT_EQ(translated.err.find("No attached unit"), std::string::npos) << translated.err;
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedOutputTest, ::testing::ValuesIn(TRANSLATED_LANGUAGES),
                         [](const auto& info) { return LocaleName(info.param); });

}  // namespace
