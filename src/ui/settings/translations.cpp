#include "ui/settings/translations.h"

#include <wx/translation.h>
#include <wx/uilocale.h>

#include "core/util/translation.h"

namespace midi_pedal {

void UseUserLanguage(const std::string& catalogDirectory)
{
    // The toolkit's own locale object follows the environment; it makes no noise when the
    // user's locale is not installed (the texts are then English, as the C library's are).
    wxUILocale::UseDefault();
    UseUserLocale(catalogDirectory);

    auto* translations = new wxTranslations;
    // The C library chooses the language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) for the texts
    // of the toolkit-free code; the window follows it. Without a catalog for the user, the
    // window is in English and the toolkit's texts follow its own choice.
    const std::string language = CatalogLanguage();
    if (!language.empty())
        translations->SetLanguage(wxString::FromUTF8(language));
    // The catalog added last is searched first: the program's own wins where both have a
    // text ("&Help", "&About..."), so that its mnemonics are the ones it checks.
    translations->AddStdCatalog();
    if (!language.empty()) {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(catalogDirectory));
        translations->AddCatalog(TEXT_DOMAIN);
    }
    wxTranslations::Set(translations);  // replaces (and deletes) any earlier one
}

}  // namespace midi_pedal
