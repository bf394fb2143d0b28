#pragma once
// The window's texts in the user's language: the toolkit's translations over the program's
// catalogs and the toolkit's own (file chooser, standard buttons, command-line usage).

#include <string>

namespace midi_pedal {

// Takes the user's locale (numbers stay in the C form, see UseUserLocale) and loads the
// catalogs of the language the C library chose for the program's texts, so that the
// window's texts and those of the toolkit-free code always agree. `catalogDirectory` holds
// the program's compiled catalogs (CatalogDirectory).
void UseUserLanguage(const std::string& catalogDirectory);

}  // namespace midi_pedal
