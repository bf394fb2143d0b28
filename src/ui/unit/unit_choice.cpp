// Naming, remembering and asking for the unit to use.
#include "ui/unit/unit_choice.h"

#include <algorithm>

#include <wx/choicdlg.h>
#include <wx/translation.h>

#include "ui/frame/display_text.h"
#include "core/util/translation.h"

namespace midi_pedal {

// Gives one label per unit in the order of `units`, which AskForUnit relies on to turn the chosen
// row back into an index.
std::vector<std::string> UnitLabels(const std::vector<UnitInfo>& units)
{
    std::vector<std::string> labels;
    for (const UnitInfo& unit : units) {
        // The count includes the unit itself, so only a count above 1 means another unit shares
        // the product string: for products A, A, B the counts are 2, 2, 1, and B alone keeps its
        // bare name.
        const bool alike = std::count_if(units.begin(), units.end(), [&](const UnitInfo& other) {
                               return other.product == unit.product;
                           }) > 1;
        if (!alike)
            labels.push_back(unit.product);
        else if (!unit.serial.empty())
            // TRANSLATORS: a unit's product name and serial number, in the unit chooser.
            labels.push_back(FormatText(Translate("%s (serial %s)"), unit.product.c_str(), unit.serial.c_str()));
        else
            labels.push_back(unit.product + " (" + unit.path + ")");
    }
    return labels;
}

std::optional<std::size_t> AskForUnit(wxWindow* parent, const std::vector<UnitInfo>& units)
{
    wxArrayString names;
    // wxArrayString appends in order, so row i of the dialog stays `units[i]`; sorting the names
    // here would select the wrong unit.
    for (const std::string& label : UnitLabels(units))
        names.Add(DisplayText(label));
    const int choice = wxGetSingleChoiceIndex(_("Please select your controller from the list"), _("Select controller"),
                                              names, parent, wxDefaultCoord, wxDefaultCoord, true, wxCHOICE_WIDTH,
                                              wxCHOICE_HEIGHT);
    // Cancelling yields -1, which must be caught before the cast below would turn it into a huge
    // index.
    if (choice < 0)
        return std::nullopt;
    return static_cast<std::size_t>(choice);
}

}  // namespace midi_pedal
