// Process entry: the toolkit's standard application entry creates and runs MidiApp.
#include "app/midi_app.h"

wxIMPLEMENT_APP(MidiApp);
