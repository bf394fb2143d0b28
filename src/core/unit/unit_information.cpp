// The attached units as a report's plain text.
#include "core/unit/unit_information.h"

#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// Stands in for a string the unit did not report, which arrives empty, so its line still shows
// something after the label.
std::string ValueOrNone(const std::string& value) { return value.empty() ? Translate("(none)") : value; }

// Three states: no answer, true and false. Presence is tested before the dereference, so a held
// false reads as "no" and not as "not known".
std::string RunsStoredText(const UnitReportEntry& entry)
{
    if (!entry.runsStored)
        return Translate("not known while it is not connected");
    return *entry.runsStored ? Translate("yes") : Translate("no, the changes are not made permanent");
}

}  // namespace

std::string UnitInformationText(const std::string& program, const std::vector<UnitReportEntry>& units)
{
    std::string text = program + "\n";
    // With no units the text is the program's line, a blank line and the one message.
    if (units.empty())
        return text + "\n" + Translate("No unit attached") + "\n";
    // An int because the translated formats print it with %d, which a size_t would not match.
    const int count = static_cast<int>(units.size());
    for (int i = 0; i < count; ++i) {
        const UnitReportEntry& entry = units[i];
        const UnitDescription& unit = entry.description;
        // The text so far ends in a newline, so this one leaves a blank line before each unit.
        text += "\n";
        // TRANSLATORS: the unit's place in the list and the number of units attached.
        text += entry.connected ? FormatText(Translate("Unit %d of %d, connected"), i + 1, count)
                                : FormatText(Translate("Unit %d of %d"), i + 1, count);
        text += "\n";
        // The temporary string behind c_str() lives until the full expression ends, so FormatText
        // can still read it.
        text += FormatText(Translate("Product: %s"), ValueOrNone(unit.unit.product).c_str()) + "\n";
        text += FormatText(Translate("Maker: %s"), ValueOrNone(unit.maker).c_str()) + "\n";
        text += FormatText(Translate("Serial number: %s"), ValueOrNone(unit.unit.serial).c_str()) + "\n";
        // TRANSLATORS: the USB vendor and product ids as lsusb shows them, "1209:0001".
        text += FormatText(Translate("USB vendor and product ids: %s:%s"), UsbIdText(unit.vendorId).c_str(),
                           UsbIdText(unit.productId).c_str()) +
            "\n";
        text += FormatText(Translate("Device path: %s"), unit.unit.path.c_str()) + "\n";
        text += FormatText(Translate("Runs the settings it stores: %s"), RunsStoredText(entry).c_str()) + "\n";
    }
    return text;
}

}  // namespace midi_pedal
