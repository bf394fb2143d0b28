// The mix a broken-off upload leaves in the unit, in the window's words for its parts.
#include "cli/partial_upload.h"

#include <array>
#include <vector>

#include "core/unit/commands.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

enum class Part { start, curve, filters, midiSettings, parameters };

constexpr std::array<Part, 4> SHOWN_PARTS = {Part::curve, Part::filters, Part::midiSettings, Part::parameters};

Part PartOf(const OutputReport& report)
{
    if (!IsControlChange(report))
        return Part::parameters;
    switch (report[3]) {
    case CC_CURVE_INDEX:
    case CC_CURVE_VALUE:
        return Part::curve;
    case CC_ATTACK_HIGH:
    case CC_ATTACK_LOW:
    case CC_DECAY_HIGH:
    case CC_DECAY_LOW:
        return Part::filters;
    case CC_FUNCTION:
        if (report[4] >= FUNCTION_FIRST_SENSOR && report[4] < FUNCTION_FIRST_SENSOR + SENSOR_COUNT)
            return Part::start;
        return Part::midiSettings;  // the message kind and the jack's wiring
    default:
        return Part::midiSettings;  // channel, controller, extra setting
    }
}

const char* PartName(Part part)
{
    switch (part) {
    case Part::curve:
        // TRANSLATORS: a part of the settings, in "new: curve, filters".
        return Translate("curve");
    case Part::filters:
        // TRANSLATORS: a part of the settings (attack and decay), in "new: curve, filters".
        return Translate("filters");
    case Part::midiSettings:
        // TRANSLATORS: a part of the settings, in "new: curve, MIDI settings".
        return Translate("MIDI settings");
    case Part::parameters:
    case Part::start:
        break;
    }
    // TRANSLATORS: a part of the settings (Bending .. Decay Filter), in "as before: parameters".
    return Translate("parameters");
}

std::string Joined(const std::vector<Part>& parts)
{
    std::string text;
    for (Part part : parts)
        text += (text.empty() ? "" : ", ") + std::string(PartName(part));
    return text;
}

}  // namespace

bool UploadChangedTheUnit(const UnitSession::UploadProgress& progress) { return progress.written > 1; }

std::string PartlyAppliedLine(const std::string& unitName, const SensorArray& sent,
                              const UnitSession::UploadProgress& progress)
{
    const std::vector<OutputReport> sequence = UploadSequence(sent);
    std::vector<Part> fresh, partly, before;
    for (Part part : SHOWN_PARTS) {
        std::size_t total = 0, written = 0;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            if (PartOf(sequence[i]) != part)
                continue;
            ++total;
            written += i < progress.written ? 1 : 0;
        }
        if (total == 0)
            continue;
        (written == total ? fresh : written > 0 ? partly : before).push_back(part);
    }
    std::string groups;
    const auto add = [&groups](const char* format, const std::vector<Part>& parts) {
        if (!parts.empty())
            groups += (groups.empty() ? "" : "; ") + FormatText(format, Joined(parts).c_str());
    };
    // TRANSLATORS: the parts of the settings the unit now runs from the preset sent.
    add(Translate("new: %s"), fresh);
    // TRANSLATORS: the part of the settings the unit may run in part from the preset sent.
    add(Translate("partly new: %s"), partly);
    // TRANSLATORS: the parts of the settings the unit runs as it did before.
    add(Translate("as before: %s"), before);
    // TRANSLATORS: the unit's name and the parts it runs ("new: curve; as before: parameters");
    // "brk-pedal apply --stored" is a command and stays as it is.
    return FormatText(Translate("%s now runs part of this preset (%s) until it is switched off; brk-pedal apply "
                                "--stored sends it its stored settings again"),
                      unitName.c_str(), groups.c_str());
}

}  // namespace midi_pedal
