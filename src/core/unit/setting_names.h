#pragma once
// The names the window gives the unit's settings and their list entries. The window, the
// command-line tool and the JSON preset use these same texts, so a setting reads alike
// wherever it appears.

#include <array>

#include "core/unit/sensor_settings.h"
#include "core/util/translation.h"

// The texts are marked for the catalogs and translated where they are shown; the JSON preset
// uses them untranslated, as its fixed vocabulary.

namespace midi_pedal {

// Slider labels, in parameter order.
constexpr std::array<const char*, PARAMETER_COUNT> PARAMETER_LABELS = {
    N_("Bending"),  N_("Symmetry"), N_("Sensor Min"),    N_("Sensor Max"),
    N_("MIDI Min"), N_("MIDI Max"), N_("Attack Filter"), N_("Decay Filter"),
};

// Entries of the "MIDI Message" list, indexed by midiMessage.
constexpr std::array<const char*, 5> MESSAGE_LABELS = {
    N_("Control Change"), N_("Aftertouch"), N_("Pitch Bend Up"), N_("Pitch Bend Down"), N_("Pitch Bend Both"),
};

// Entries of the "Jack Polarity" list, indexed by jackPolarity.
constexpr std::array<const char*, 2> JACK_POLARITY_LABELS = {
    N_("Tip=Wiper, Ring=Supply"),
    N_("Tip=Supply, Ring=Wiper"),
};

// Labels of the window's rows for the MIDI fields.
constexpr const char* MIDI_CHANNEL_LABEL = N_("MIDI Channel");
constexpr const char* MIDI_MESSAGE_LABEL = N_("MIDI Message");
constexpr const char* MIDI_CC_LABEL = N_("MIDI CC");
constexpr const char* JACK_POLARITY_LABEL = N_("Jack Polarity");
// The unit setting without a control of its own in the window.
constexpr const char* EXTRA_SETTING_LABEL = N_("Extra Setting");

constexpr int MIDI_CHANNEL_COUNT = 16;
constexpr int MIDI_CONTROLLER_COUNT = 128;
// Largest value of a MIDI data byte, which is what the unit's extra setting travels as.
constexpr int MIDI_DATA_MAX = 127;

}  // namespace midi_pedal
