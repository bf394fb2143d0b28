// brk-pedal list: the attached units, one line each, or as JSON.
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/subcommands.h"
#include "cli/unit_access.h"
#include "controller/unit_session.h"
#include "util/translation.h"

ExitStatus RunList(bool json)
{
    const std::vector<UnitInfo> units = UnitSession::Enumerate();
    if (json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const UnitInfo& unit : units)
            list.push_back({{"serial", unit.serial}, {"product", unit.product}, {"path", unit.path}});
        std::cout << list.dump(2) << "\n";
    } else {
        for (const UnitInfo& unit : units)
            std::cout << UnitLine(unit) << "\n";
    }
    // An empty list is printed all the same, so a script reads the same shape either way.
    if (units.empty()) {
        std::cerr << Translate("No unit attached") << "\n";
        return ExitStatus::NoUnit;
    }
    return ExitStatus::Success;
}
