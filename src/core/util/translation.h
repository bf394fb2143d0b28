#pragma once
// The program's texts in the user's language for the code without the toolkit (the unit
// session, the preset codec, brk-pedal): the C library's gettext over the catalogs built
// from po/, the same ones the window loads through the toolkit. Under an English or "C"
// locale every text is its own msgid, unchanged.

#include <string>

namespace midi_pedal {

// The catalogs' text domain: one for the window and brk-pedal.
constexpr char TEXT_DOMAIN[] = "brk-midi-pedal";

// Marks a text for the catalogs where it is defined (a table, a constant); it is translated
// where it is shown, with Translate or the toolkit's _(). The toolkit's headers define the
// same marker the same way.
#ifndef N_
#define N_(s) (s)
#endif

// `text` in the user's language, or `text` itself when no catalog has it.
const char* Translate(const char* text) __attribute__((format_arg(1)));

// printf for the program's own texts: `format` may put its arguments in another order
// ("%2$s ... %1$s"), as a translation needs. Numbers are written in the C form whatever the
// locale (numeric formatting stays "C", see UseUserLocale).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The folder of the compiled catalogs for the program at `executable`: the share/locale
// folder beside its bin folder when installed, or else the locale folder that the build
// tree keeps beside its programs.
std::string CatalogDirectory(const std::string& executable);

// This process's executable, as the system names it ("" when it cannot tell).
std::string ExecutablePath();

// Takes the user's locale from the environment for everything but numbers, which stay in
// the C form so that no decimal comma or digit grouping reaches a file, the unit or output
// that scripts read; and finds the program's texts in `catalogDirectory`.
void UseUserLocale(const std::string& catalogDirectory);

// The language of the catalog chosen for the user ("de"), or "" when the program's own
// English texts are shown.
std::string CatalogLanguage();

}  // namespace midi_pedal
