// Process entry: keeps the command line's bytes as they came and the desktop's activation
// token, then runs MidiApp through the toolkit's standard entry.
#include <wx/init.h>

#include "app/activation_token.h"
#include "app/midi_app.h"

wxIMPLEMENT_APP_NO_MAIN(MidiApp);

int main(int argc, char** argv)
{
    // The toolkit drops an argument it cannot convert, telling only standard error.
    KeepRawArguments(argc, argv);
    // GTK takes the desktop's activation token out of the environment when it starts.
    KeepActivationToken();
    return wxEntry(argc, argv);
}
