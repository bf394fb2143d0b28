// The ranges of the stored fields, as the window's controls offer them.
#include "core/unit/setting_ranges.h"

#include "core/unit/setting_names.h"

std::vector<FieldOutOfRange> FieldsOutOfRange(const SensorSettings& settings)
{
    std::vector<FieldOutOfRange> outside;
    auto check = [&outside](const char* label, long long value, int low, int high) {
        if (value < low || value > high)
            outside.push_back({label, value, low, high});
    };
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        check(PARAMETER_LABELS[static_cast<std::size_t>(k)], settings.parameters[k], 0, PARAMETER_MAX);
    // The record holds the channel's index; people count channels from 1.
    check(MIDI_CHANNEL_LABEL, static_cast<long long>(settings.midiChannel) + 1, 1, MIDI_CHANNEL_COUNT);
    check(MIDI_MESSAGE_LABEL, settings.midiMessage, 0, static_cast<int>(MESSAGE_LABELS.size()) - 1);
    check(MIDI_CC_LABEL, settings.midiCC, 0, MIDI_CONTROLLER_COUNT - 1);
    check(JACK_POLARITY_LABEL, settings.jackPolarity, 0, static_cast<int>(JACK_POLARITY_LABELS.size()) - 1);
    return outside;
}
