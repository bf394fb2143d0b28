// Pedal > Unit information...: the attached units' facts, gathered on the unit worker's
// thread like every other enumeration, and whether the connected one runs the settings it
// stores (the window's values against what it reported as stored).
#include <string>
#include <vector>

#include <wx/translation.h>

#include "core/unit/unit_information.h"
#include "ui/dialogs/unit_information_dialog.h"
#include "ui/editing/edit_state.h"
#include "ui/frame/frame_tables.h"
#include "ui/frame/main_frame.h"

namespace midi_pedal {

void MidiMainFrame::OnUnitInformation(wxCommandEvent&)
{
    supervisor->RequestUnitInformation([this](const std::vector<UnitDescription>& units, const std::string& openPath) {
        if (Closing())
            return;  // asked for before the close began: nobody waits for the answer now
        std::vector<UnitReportEntry> entries;
        for (const UnitDescription& unit : units) {
            UnitReportEntry entry{unit, supervisor->Connected() && unit.unit.path == openPath, std::nullopt};
            if (entry.connected && edits->StoredInUnit())
                entry.runsStored = !edits->DiffersFromStored();
            entries.push_back(entry);
        }
        const wxString program =
            wxString::Format(wxGetTranslation(PRODUCT_VERSION_FORMAT), PRODUCT_NAME, PRODUCT_VERSION);
        UnitInformationDialog dialog(this, wxString::FromUTF8(UnitInformationText(program.utf8_string(), entries)));
        dialog.ShowModal();
    });
}

}  // namespace midi_pedal
