#include "ui/sensor_page/control_help.h"

#include <array>

#include <wx/translation.h>

#include "core/unit/setting_names.h"
#include "core/curve/parameter_meaning.h"
#include "ui/frame/ids.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// What each slider does for the player, in parameter order.
constexpr std::array<const char*, PARAMETER_COUNT> SLIDER_HELP = {
    N_("Bends the response curve. Below the middle the pedal acts quickly at the start of its travel "
    "and gently at the end; above the middle it stays gentle at first and acts strongly near the end."),
    N_("Moves the point where the curve turns. Lower values put the bend nearer the heel, higher values "
    "nearer the toe; it has no effect while Bending is in the middle."),
    N_("The sensor position that gives the lowest output. Travel below it is cut off, so a pedal that "
    "never reaches its heel end still reaches MIDI Min. Set above Sensor Max to turn the pedal around."),
    N_("The sensor position that gives the highest output. Travel beyond it is cut off, so a pedal that "
    "never reaches its toe end still reaches MIDI Max."),
    N_("The lowest value the pedal sends, with the heel down. Raise it to keep, say, the volume from "
    "going fully silent."),
    N_("The highest value the pedal sends, with the toe down. Lower it to limit how far the pedal can go."),
    N_("Smooths the pedal's movement as the value rises. Higher settings hide jitter and sudden jumps, "
    "at the cost of lag: the value follows the pedal more slowly."),
    N_("Smooths the pedal's movement as the value falls. Higher settings make releases glide instead of "
    "drop, at the cost of lag when you pull back quickly."),
};

}  // namespace

wxString ParameterValueText(int parameter, int position)
{
    const int shown = ShownValue(parameter, position);
    switch (ScaleOf(parameter)) {
    case ParameterScale::bend:
        // TRANSLATORS: Bending in the middle: the curve is a straight line.
        return shown == 0 ? _("0 (straight)") : wxString::Format("%+d", shown);
    case ParameterScale::smoothing:
        // TRANSLATORS: a smoothing filter that does nothing.
        return IsOff(parameter, position) ? _("off") : wxString::Format("%d%%", shown);
    case ParameterScale::plotStep: break;
    }
    return wxString::Format("%d", shown);
}

wxString SliderToolTip(int parameter, int value)
{
    if (parameter < 0 || parameter >= PARAMETER_COUNT)
        return {};
    wxString now;
    switch (ScaleOf(parameter)) {
    case ParameterScale::plotStep:
        // TRANSLATORS: the second line of a slider's tooltip: its value and the largest value.
        now = wxString::Format(_("Now: %d of %d"), ShownValue(parameter, value), ShownMaximum(parameter));
        break;
    case ParameterScale::bend:
        // TRANSLATORS: the second line of Bending's tooltip: "Now: +35, from -100 to +100".
        now = wxString::Format(_("Now: %s, from %d to %+d"), ParameterValueText(parameter, value),
                               ShownMinimum(parameter), ShownMaximum(parameter));
        break;
    case ParameterScale::smoothing:
        // TRANSLATORS: the second line of a filter's tooltip: "Now: 40% of the strongest smoothing".
        now = wxString::Format(_("Now: %s of the strongest smoothing"), ParameterValueText(parameter, value));
        if (IsOff(parameter, value))
            now = wxString::Format(_("Now: %s"), ParameterValueText(parameter, value));
        break;
    }
    return wxGetTranslation(SLIDER_HELP[static_cast<std::size_t>(parameter)]) + "\n" + now;
}

wxString ListToolTip(int sensor0Id, const wxString& entry)
{
    wxString help;
    switch (sensor0Id) {
    case ID_MIDI_CHANNEL:
        help = _("The MIDI channel the pedal sends on. Set it to the channel your instrument or "
                 "software listens to.");
        break;
    case ID_MIDI_MESSAGE:
        help = _("What kind of MIDI message the pedal sends: a control change (volume, expression and "
                 "the like), aftertouch, or pitch bend up, down or both ways.");
        break;
    case ID_MIDI_CC:
        help = _("The controller number a control change goes to, such as 11 for Expression or 7 for "
                 "Volume. Only used with Control Change messages.");
        break;
    case ID_JACK_POLARITY:
        help = _("How the pedal's plug is wired. If the pedal does nothing or works only over part of "
                 "its travel, try the other setting.");
        break;
    default:
        return {};
    }
    // TRANSLATORS: the second line of a list's tooltip: the entry it shows, in full.
    return help + "\n" + wxString::Format(_("Now: %s"), entry);
}

wxString StoredInUnitLine(const wxString& storedValue)
{
    // TRANSLATORS: the last line of a control's tooltip: the value the unit has stored.
    return wxString::Format(_("Stored in the unit: %s"), storedValue);
}

wxString MarkerReadout(int input, int output)
{
    // TRANSLATORS: the readout beside the live marker: the pedal's input step and the output sent.
    return wxString::Format(wxGetTranslation(wxString::FromUTF8(N_("in %d \u2192 out %d"))), input, output);
}

wxString MarkerEdgeReadout(bool atStart, int output)
{
    // TRANSLATORS: the readout beside the live marker when the pedal is on the flat stretch
    // before the curve starts or after it ends: the output sent, and where the pedal is.
    return atStart ? wxString::Format(_("out %d, pedal below Sensor Min"), output)
                   : wxString::Format(_("out %d, pedal beyond Sensor Max"), output);
}

wxString SliderStatusText(int parameter, int value)
{
    if (parameter < 0 || parameter >= PARAMETER_COUNT)
        return {};
    // TRANSLATORS: a moved slider's name and what its value means in the status bar: "Sensor Min: 60",
    // "Bending: +35", "Attack Filter: 40%".
    return wxString::Format(_("%s: %s"), wxGetTranslation(PARAMETER_LABELS[static_cast<std::size_t>(parameter)]),
                            ParameterValueText(parameter, value));
}

}  // namespace midi_pedal
