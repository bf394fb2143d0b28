/*
 * Builds the help and readout strings for the pedal's controls from nothing but the arguments, a
 * constant table and fixed text. Slider texts are looked up by parameter index and list texts by
 * control id, and both tooltips end with a "Now:" line, so a caller has to build the string again
 * whenever the value changes. An index or id without a text gives an empty string instead of an
 * error.
 */
#include "ui/control_help.h"

#include <array>

#include "controller/setting_names.h"
#include "ui/ids.h"

namespace {

// What each slider does for the player, in parameter order.
constexpr std::array<const char*, PARAMETER_COUNT> SLIDER_HELP = {
    "Bends the response curve. Below the middle the pedal acts quickly at the start of its travel "
    "and gently at the end; above the middle it stays gentle at first and acts strongly near the end.",
    "Moves the point where the curve turns. Lower values put the bend nearer the heel, higher values "
    "nearer the toe; it has no effect while Bending is in the middle.",
    "The sensor position that gives the lowest output. Travel below it is cut off, so a pedal that "
    "never reaches its heel end still reaches MIDI Min. Set above Sensor Max to turn the pedal around.",
    "The sensor position that gives the highest output. Travel beyond it is cut off, so a pedal that "
    "never reaches its toe end still reaches MIDI Max.",
    "The lowest value the pedal sends, with the heel down. Raise it to keep, say, the volume from "
    "going fully silent.",
    "The highest value the pedal sends, with the toe down. Lower it to limit how far the pedal can go.",
    "Smooths the pedal's movement as the value rises. Higher settings hide jitter and sudden jumps, "
    "at the cost of lag: the value follows the pedal more slowly.",
    "Smooths the pedal's movement as the value falls. Higher settings make releases glide instead of "
    "drop, at the cost of lag when you pull back quickly.",
};

}  // namespace

wxString SliderToolTip(int parameter, int value)
{
    // Must come before the cast: -1 would turn into a huge std::size_t, and operator[] on the
    // array does no bounds check.
    if (parameter < 0 || parameter >= PARAMETER_COUNT)
        return {};
    // The value is printed as passed, without clamping to PARAMETER_MAX.
    return wxString(SLIDER_HELP[static_cast<std::size_t>(parameter)]) +
           wxString::Format("\nNow: %d of %d", value, PARAMETER_MAX);
}

wxString ListToolTip(int sensor0Id, const wxString& entry)
{
    wxString help;
    switch (sensor0Id) {
    case ID_MIDI_CHANNEL:
        help = "The MIDI channel the pedal sends on. Set it to the channel your instrument or "
               "software listens to.";
        break;
    case ID_MIDI_MESSAGE:
        help = "What kind of MIDI message the pedal sends: a control change (volume, expression and "
               "the like), aftertouch, or pitch bend up, down or both ways.";
        break;
    case ID_MIDI_CC:
        help = "The controller number a control change goes to, such as 11 for Expression or 7 for "
               "Volume. Only used with Control Change messages.";
        break;
    case ID_JACK_POLARITY:
        help = "How the pedal's plug is wired. If the pedal does nothing or works only over part of "
               "its travel, try the other setting.";
        break;
    default:
        return {};
    }
    // Joined by concatenation, not through Format, so a percent sign in the entry stays plain
    // text.
    return help + "\nNow: " + entry;
}

wxString StoredInUnitLine(const wxString& storedValue)
{
    return "Stored in the unit: " + storedValue;
}

wxString MarkerReadout(int input, int output)
{
    // The arrow is outside ASCII; FromUTF8 decodes it the same way in every locale, where a plain
    // narrow string would go through the current locale's conversion. Input 64 and output 100 read
    // "in 64 → out 100".
    return wxString::Format(wxString::FromUTF8("in %d \u2192 out %d"), input, output);
}

wxString SliderStatusText(int parameter, int value)
{
    // Same range rule as SliderToolTip, here guarding the index into PARAMETER_LABELS.
    if (parameter < 0 || parameter >= PARAMETER_COUNT)
        return {};
    return wxString::Format("%s: %d", PARAMETER_LABELS[static_cast<std::size_t>(parameter)], value);
}
