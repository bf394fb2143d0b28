// The toolkit-free side of the translations: where the catalogs are found, the language the
// C library chooses, the core's texts in it, and numbers that stay in the C form.
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/unit/setting_names.h"
#include "core/unit/stored_differences.h"
#include "support/test_languages.h"
#include "core/util/translation.h"

using namespace midi_pedal;

namespace {

TEST(CatalogDirectoryTest, IsShareLocaleBesideAnInstalledBinFolderAndTheBuildTreesLocaleFolderOtherwise)
{
    char pattern[] = "/tmp/brk-catalogs-XXXXXX";
    const std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/usr/bin");
    std::filesystem::create_directories(root + "/usr/share/locale");
    std::filesystem::create_directories(root + "/build/locale");

    EXPECT_EQ(CatalogDirectory(root + "/usr/bin/brk-pedal"), root + "/usr/bin/../share/locale");
    EXPECT_EQ(CatalogDirectory(root + "/build/brk-pedal"), root + "/build/locale");
    std::filesystem::remove_all(root);
}

SensorArray SentAndStoredApart(SensorArray& stored)
{
    SensorArray sent{};
    sent[0] = DefaultSensorSettings(0);
    sent[0].parameters[PARAM_BENDING] = 250;
    stored = sent;
    stored[0].parameters[PARAM_BENDING] = 251;
    stored[0].midiMessage = 3;
    return sent;
}

class TranslationTest : public ::testing::TestWithParam<TestLanguage> {
protected:
    void SetUp() override
    {
        SetLanguageEnvironment(GetParam());
        UseUserLocale(BRK_CATALOG_DIR);
    }
    void TearDown() override
    {
        unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }
    bool English() const { return *GetParam().language == '\0'; }
};

TEST_P(TranslationTest, TheCatalogOfTheUsersLanguageIsChosenAndTheCoresTextsComeFromIt)
{
    ASSERT_STREQ(std::setlocale(LC_MESSAGES, nullptr), GetParam().locale) << "the test's locale is missing";
    EXPECT_EQ(CatalogLanguage(), GetParam().language);

    SensorArray stored{};
    const SensorArray sent = SentAndStoredApart(stored);
    const std::string line = StoredDifferencesLine(sent, stored);
    const std::string english =
        "Stored settings differ: Bending 250 was stored as 251, MIDI Message Control Change was stored as Pitch Bend Down";
    if (English()) {
        EXPECT_EQ(line, english);
        return;
    }
    // A whole sentence in the language, with the setting's name and list entries translated
    // too and the numbers as they are.
    EXPECT_NE(line, english);
    for (const char* text : {"Stored settings differ", "was stored as", "Bending", "Pitch Bend Down"})
        EXPECT_EQ(line.find(text), std::string::npos) << "untranslated \"" << text << "\" in: " << line;
    for (const std::string& part : {std::string(Translate(PARAMETER_LABELS[PARAM_BENDING])), std::string("250"),
                                   std::string("251"), std::string(Translate(MESSAGE_LABELS[3]))})
        EXPECT_NE(line.find(part), std::string::npos) << "\"" << part << "\" missing from: " << line;
}

// A decimal comma or digit grouping must never reach a file, the unit or scripted output.
TEST_P(TranslationTest, NumbersStayInTheCForm)
{
    EXPECT_EQ(FormatText("%.1f %d", 1.5, 1234567), "1.5 1234567");
    EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationTest,
                         ::testing::Values(TRANSLATED_LANGUAGES[0], TRANSLATED_LANGUAGES[1], TRANSLATED_LANGUAGES[2],
                                           TRANSLATED_LANGUAGES[3], ENGLISH),
                         [](const auto& info) { return LocaleName(info.param); });

}  // namespace
