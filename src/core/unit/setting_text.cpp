// The stored fields of a record as labelled texts.
#include "core/unit/setting_text.h"

#include "core/unit/commands.h"
#include "core/unit/setting_names.h"
#include "core/util/translation.h"

namespace midi_pedal {

// Adding a message kind to only one of the two tables stops the build here.
static_assert(MESSAGE_LABELS.size() == MESSAGE_CODES.size(), "one list entry per message kind");

namespace {

template <std::size_t N>
std::string EntryOrNumber(const std::array<const char*, N>& entries, int32_t index)
{
    // With the five message entries, 4 gives the last label, while 5 or -1 comes back as its own
    // digits.
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return std::to_string(index);
    // The tables hold untranslated texts, so the lookup in the user's language happens here, on
    // each call.
    return Translate(entries[static_cast<std::size_t>(index)]);
}

}  // namespace

std::string MessageText(int32_t midiMessage)
{
    return EntryOrNumber(MESSAGE_LABELS, midiMessage);
}

std::string JackPolarityText(int32_t jackPolarity)
{
    return EntryOrNumber(JACK_POLARITY_LABELS, jackPolarity);
}

std::vector<SettingText> SettingTexts(const SensorSettings& settings)
{
    // The entries and their order do not depend on the values: StoredDifferences pairs two of
    // these lists by position, so leaving out an entry for some records would compare unrelated
    // fields or read past the shorter list.
    std::vector<SettingText> texts;
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        texts.push_back({Translate(PARAMETER_LABELS[static_cast<std::size_t>(k)]), std::to_string(settings.parameters[k])});
    // The record holds the channel as the wire does (0..15); the window shows 1..16.
    texts.push_back({Translate(MIDI_CHANNEL_LABEL), std::to_string(settings.midiChannel + 1)});
    texts.push_back({Translate(MIDI_MESSAGE_LABEL), MessageText(settings.midiMessage)});
    texts.push_back({Translate(MIDI_CC_LABEL), std::to_string(settings.midiCC)});
    texts.push_back({Translate(JACK_POLARITY_LABEL), JackPolarityText(settings.jackPolarity)});
    texts.push_back({Translate(EXTRA_SETTING_LABEL), std::to_string(settings.extraSetting)});
    return texts;
}

}  // namespace midi_pedal
