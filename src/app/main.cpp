// Process entry: keeps the command line's bytes as they came and the desktop's activation
// token, then runs MidiApp through the toolkit's standard entry.
#include <wx/init.h>

#include "core/handoff/activation_token.h"
#include "app/midi_app.h"

using namespace midi_pedal;

wxIMPLEMENT_APP_NO_MAIN(MidiApp);

int main(int argc, char** argv)
{
    // The toolkit drops an argument it cannot convert, telling only standard error.
    KeepRawArguments(argc, argv);
    // GTK takes the desktop's activation token out of the environment when it starts.
    KeepActivationToken();
    const int status = wxEntry(argc, argv);
    // A start that ended before its window (usage shown, path handed over) says how it went.
    return status == -1 ? EarlyExitStatus() : status;
}
