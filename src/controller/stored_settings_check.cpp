// Naming the settings that were not stored as sent.
#include "controller/stored_settings_check.h"

#include "controller/setting_names.h"

namespace {

// Compares sent and stored records sensor by sensor and words each mismatch as a sentence.
// StoredDifferences turns both values into text through the small formatting functions and hands
// them to Compare, which appends to the result list only on a mismatch. StoredDifferencesLine
// joins such a list into one message. No text here goes through Translate.
template <std::size_t N>
std::string NameOrNumber(const std::array<const char*, N>& names, int32_t value)
{
    if (value >= 0 && static_cast<std::size_t>(value) < N)
        return names[static_cast<std::size_t>(value)];
    return std::to_string(value);
}

void Compare(std::vector<std::string>& out, const std::string& label, const std::string& sent,
             const std::string& stored)
{
    if (sent != stored)
        out.push_back(label + " " + sent + " was stored as " + stored);
}

}  // namespace

// The parameter index is ignored; the value alone decides the text.
std::string ParameterText(int, int32_t value)
{
    return std::to_string(value);
}

std::string ChannelText(int32_t midiChannel)
{
    // Widened before the addition, so even the largest int32_t, 2147483647, becomes 2147483648
    // without overflow.
    return std::to_string(static_cast<int64_t>(midiChannel) + 1);
}

std::string MessageText(int32_t midiMessage)
{
    return NameOrNumber(MESSAGE_LABELS, midiMessage);
}

std::string PolarityText(int32_t jackPolarity)
{
    return NameOrNumber(JACK_POLARITY_LABELS, jackPolarity);
}

std::vector<std::string> StoredDifferences(const SensorArray& sent, const SensorArray& stored)
{
    std::vector<std::string> out;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const SensorSettings& a = sent[static_cast<std::size_t>(s)];
        const SensorSettings& b = stored[static_cast<std::size_t>(s)];
        // Only the sent record decides whether a sensor counts; the stored record's own flag is
        // not looked at.
        if (!a.active)
            continue;
        for (int k = 0; k < PARAMETER_COUNT; ++k)
            Compare(out, PARAMETER_LABELS[static_cast<std::size_t>(k)], ParameterText(k, a.parameters[k]),
                    ParameterText(k, b.parameters[k]));
        Compare(out, MIDI_CHANNEL_LABEL, ChannelText(a.midiChannel), ChannelText(b.midiChannel));
        Compare(out, MIDI_MESSAGE_LABEL, MessageText(a.midiMessage), MessageText(b.midiMessage));
        Compare(out, MIDI_CC_LABEL, std::to_string(a.midiCC), std::to_string(b.midiCC));
        Compare(out, JACK_POLARITY_LABEL, PolarityText(a.jackPolarity), PolarityText(b.jackPolarity));
        // The unit setting without a control is stored and sent like the others.
        Compare(out, "Extra setting", std::to_string(a.extraSetting), std::to_string(b.extraSetting));
    }
    return out;
}

std::string StoredDifferencesLine(const std::vector<std::string>& differences)
{
    // An empty list gives this prefix alone.
    std::string line = "Stored settings differ: ";
    for (std::size_t i = 0; i < differences.size(); ++i)
        line += (i ? "; " : "") + differences[i];
    return line;
}
