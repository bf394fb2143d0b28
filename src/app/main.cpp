// Process entry: keeps the command line's bytes as they came, then runs MidiApp through the
// toolkit's standard entry.
#include <wx/init.h>

#include "app/midi_app.h"

wxIMPLEMENT_APP_NO_MAIN(MidiApp);

int main(int argc, char** argv)
{
    // The toolkit drops an argument it cannot convert, telling only standard error.
    KeepRawArguments(argc, argv);
    return wxEntry(argc, argv);
}
