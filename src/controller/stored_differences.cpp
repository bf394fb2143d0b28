// Comparing sent and stored settings field by field.
#include "controller/stored_differences.h"

#include "controller/setting_text.h"

// Compares the displayed texts rather than the numbers, pairing both lists by position, so two
// values that read alike give no entry.
std::vector<std::string> StoredDifferences(const SensorSettings& sent, const SensorSettings& stored)
{
    const std::vector<SettingText> before = SettingTexts(sent);
    const std::vector<SettingText> after = SettingTexts(stored);
    std::vector<std::string> differences;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i].value != after[i].value)
            differences.push_back(before[i].label + " " + before[i].value + " was stored as " + after[i].value);
    return differences;
}

// Only the sent record's active flag decides whether a sensor is compared; the stored record's
// flag is not consulted. The result is empty when nothing differs.
std::string StoredDifferencesLine(const SensorArray& sent, const SensorArray& stored)
{
    std::string line;
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        const auto index = static_cast<std::size_t>(s);
        if (!sent[index].active)
            continue;
        // The line is empty only before the first difference of any sensor, so the heading appears
        // once and later sensors continue the same list.
        for (const std::string& difference : StoredDifferences(sent[index], stored[index]))
            line += (line.empty() ? "Stored settings differ: " : ", ") + difference;
    }
    return line;
}
