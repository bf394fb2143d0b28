#pragma once
// GTK's own functions, for the few things the toolkit does not offer. The program is built
// without GTK's headers: each function is looked up, by name, in the GTK library that the
// toolkit has loaded, and declared here with the C signature GTK documents. For gtk/ alone:
// the rest of the program asks through ui/gtk/gtk_platform.h.

#ifndef BRK_INSIDE_GTK_CORNER
#error "GTK's functions are looked up in src/ui/gtk/ only: include ui/gtk/gtk_platform.h"
#endif

#include <dlfcn.h>

namespace midi_pedal {

// The GTK function `name` of type `Signature` (e.g. void(void*, int, int)), or null when the
// toolkit runs on something other than GTK 3. Look it up once and keep it.
template <typename Signature> Signature* GtkFunction(const char* name)
{
    return reinterpret_cast<Signature*>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace midi_pedal
