// brk-pedal list: the attached units, one line each, or as JSON with their maker and USB ids.
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/subcommands.h"
#include "cli/unit_access.h"
#include "core/unit/unit_session.h"
#include "core/util/translation.h"

namespace midi_pedal {

ExitStatus RunList(bool json)
{
    const std::vector<UnitDescription> units = UnitSession::Describe();
    if (json) {
        // The facts the window's unit information gives, for a bug report or a script.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const UnitDescription& unit : units)
            list.push_back({{"serial", unit.unit.serial},
                            {"product", unit.unit.product},
                            {"path", unit.unit.path},
                            {"maker", unit.maker},
                            {"vendorId", UsbIdText(unit.vendorId)},
                            {"productId", UsbIdText(unit.productId)}});
        std::cout << list.dump(2) << "\n";
    } else {
        for (const UnitDescription& unit : units)
            std::cout << UnitLine(unit.unit) << "\n";
    }
    // An empty list is printed all the same, so a script reads the same shape either way.
    if (units.empty()) {
        std::cerr << Translate("No unit attached") << "\n";
        return ExitStatus::NoUnit;
    }
    return ExitStatus::Success;
}

}  // namespace midi_pedal
