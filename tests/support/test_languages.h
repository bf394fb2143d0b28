#pragma once
// The languages the program is translated into, as the tests run it in them: each with the
// locale the test build generates for itself (found through LOCPATH, see tests/CMakeLists.txt),
// and "C.UTF-8", under which every text is the program's own English.

#include <cstdlib>
#include <ostream>
#include <string>

struct TestLanguage {
    const char* locale;    // "de_DE.UTF-8"
    const char* language;  // the catalog's language, "de"; "" for the English texts
};

constexpr TestLanguage TRANSLATED_LANGUAGES[] = {
    {"de_DE.UTF-8", "de"},
    {"fr_FR.UTF-8", "fr"},
    {"es_ES.UTF-8", "es"},
    {"it_IT.UTF-8", "it"},
};
constexpr TestLanguage ENGLISH = {"C.UTF-8", ""};

inline void PrintTo(const TestLanguage& language, std::ostream* out) { *out << language.locale; }

// For a test name: "de_DE".
inline std::string LocaleName(const TestLanguage& language)
{
    const std::string locale = language.locale;
    return locale.substr(0, locale.find('.'));
}

// This process's environment set to the language, as a user's session would have it
// (LC_ALL over the LANG=C.UTF-8 the harness sets; no LANGUAGE list).
inline void SetLanguageEnvironment(const TestLanguage& language)
{
    setenv("LOCPATH", BRK_TEST_LOCALE_DIR, 1);
    setenv("LC_ALL", language.locale, 1);
    unsetenv("LANGUAGE");
}
