// The ranges of the stored fields, as the window's controls offer them, and what the
// upload's encoding (core/unit/commands.cpp) makes of a value outside them.
#include "core/unit/setting_ranges.h"

#include "core/unit/commands.h"
#include "core/unit/setting_names.h"

namespace midi_pedal {

namespace {

// The byte the upload writes for a number: its low eight bits.
long long WireByte(int32_t value) { return static_cast<long long>(value & 0xFF); }

}  // namespace

std::vector<FieldOutOfRange> FieldsOutOfRange(const SensorSettings& held, const SensorSettings& uploaded)
{
    std::vector<FieldOutOfRange> outside;
    auto check = [&outside](const char* label, long long value, int low, int high, long long sent,
                            bool parameter = false) {
        if (value < low || value > high)
            outside.push_back({label, value, low, high, sent, parameter});
    };
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        check(PARAMETER_LABELS[static_cast<std::size_t>(k)], held.parameters[k], 0, PARAMETER_MAX,
              WireByte(uploaded.parameters[k]), true);
    // The record holds the channel's index; people count channels from 1.
    check(MIDI_CHANNEL_LABEL, static_cast<long long>(held.midiChannel) + 1, 1, MIDI_CHANNEL_COUNT,
          WireByte(uploaded.midiChannel) + 1);
    // A message without a code of its own goes out as Control Change's.
    check(MIDI_MESSAGE_LABEL, held.midiMessage, 0, static_cast<int>(MESSAGE_LABELS.size()) - 1,
          MessageFromCode(MessageCodeFor(uploaded.midiMessage)));
    check(MIDI_CC_LABEL, held.midiCC, 0, MIDI_CONTROLLER_COUNT - 1, WireByte(uploaded.midiCC));
    // Any wiring but the first goes out as the second's code.
    check(JACK_POLARITY_LABEL, held.jackPolarity, 0, static_cast<int>(JACK_POLARITY_LABELS.size()) - 1,
          uploaded.jackPolarity == 0 ? 0 : 1);
    return outside;
}

}  // namespace midi_pedal
