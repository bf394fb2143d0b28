// Comparing sent and stored settings field by field.
#include "core/unit/stored_differences.h"

#include "core/unit/setting_text.h"
#include "core/util/translation.h"

namespace midi_pedal {

std::vector<std::string> StoredDifferences(const SensorSettings& sent, const SensorSettings& stored)
{
    const std::vector<SettingText> before = SettingTexts(sent);
    const std::vector<SettingText> after = SettingTexts(stored);
    std::vector<std::string> differences;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i].value != after[i].value)
            // TRANSLATORS: setting, value sent, value stored: "Bending 250 was stored as 251".
            differences.push_back(FormatText(Translate("%s %s was stored as %s"), before[i].label.c_str(),
                                             before[i].value.c_str(), after[i].value.c_str()));
    return differences;
}

std::string StoredDifferencesLine(const SensorArray& sent, const SensorArray& stored)
{
    std::string list;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const auto index = static_cast<std::size_t>(s);
        if (!sent[index].active)
            continue;
        for (const std::string& difference : StoredDifferences(sent[index], stored[index]))
            list += (list.empty() ? "" : ", ") + difference;
    }
    if (list.empty())
        return list;
    // TRANSLATORS: followed by the differences: "Bending 250 was stored as 251, MIDI Channel 5 ...".
    return FormatText(Translate("Stored settings differ: %s"), list.c_str());
}

}  // namespace midi_pedal
