/*
 * Carries a drop-down's selection index between the control and an int, and for the MIDI lists
 * tests a pending choice before it is taken. Validate reads the selection straight from the
 * control, because it has to run before TransferFromWindow stores anything; a refusal thus leaves
 * the bound int untouched. Clones share that int and the sensor array by pointer, so both must
 * outlive the controls.
 */
#include "ui/sensor_page/midi_validator.h"

#include <vector>

#include <wx/choice.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "ui/frame/frame_tables.h"
#include "ui/frame/display_text.h"
#include "ui/frame/ids.h"
#include "core/unit/midi_assignment.h"

namespace midi_pedal {

ListIndexValidator::ListIndexValidator(int* field) : wxGenericValidator(field) {}

wxObject* ListIndexValidator::Clone() const { return new ListIndexValidator(*this); }

bool ListIndexValidator::TransferToWindow()
{
    auto* list = dynamic_cast<wxChoice*>(GetWindow());
    if (!list || !m_pInt)
        return wxGenericValidator::TransferToWindow();
    const int value = *m_pInt;
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number. With
    // 128 entries, 127 is selected and 128 shows no selection.
    const bool listed = value >= 0 && static_cast<unsigned>(value) < list->GetCount();
    list->SetSelection(listed ? value : wxNOT_FOUND);
    return true;
}

bool ListIndexValidator::TransferFromWindow()
{
    auto* list = dynamic_cast<wxChoice*>(GetWindow());
    if (!list || !m_pInt)
        return wxGenericValidator::TransferFromWindow();
    const int selection = list->GetSelection();
    if (selection != wxNOT_FOUND)
        *m_pInt = selection;
    return true;
}

wxIMPLEMENT_CLASS(wxMidiValidator, wxGenericValidator);

wxMidiValidator::wxMidiValidator(int* field, const SensorArray* all) : ListIndexValidator(field), all(all) {}

wxObject* wxMidiValidator::Clone() const { return new wxMidiValidator(*this); }

namespace {

// The list kind of a per-sensor list identifier, and the sensor it belongs to.
AssignmentList ListOf(int id, int& sensor)
{
    // ID_MIDI_CC + SENSOR_ID_STRIDE gives an offset of one stride, so sensor 1 with remainder 0,
    // which is the Cc list. An identifier below ID_MIDI_CC is matched as it stands, for sensor 0.
    const int offset = id - ID_MIDI_CC;
    sensor = offset >= 0 ? offset / SENSOR_ID_STRIDE : 0;
    switch (offset >= 0 ? ID_MIDI_CC + offset % SENSOR_ID_STRIDE : id) {
    case ID_MIDI_CC: return AssignmentList::Cc;
    case ID_MIDI_MESSAGE: return AssignmentList::Message;
    case ID_MIDI_CHANNEL: return AssignmentList::Channel;
    default: return AssignmentList::Other;
    }
}

}  // namespace

bool wxMidiValidator::Validate(wxWindow*)
{
    auto* list = dynamic_cast<wxChoice*>(GetWindow());
    if (!list || !all)
        return true;

    // Copies, so that the pending choice can be tried without changing the array.
    std::vector<MidiAssignment> assignments;
    int activeCount = 0;
    for (const SensorSettings& s : *all) {
        assignments.push_back({s.midiChannel, s.midiMessage, s.midiCC, s.active});
        activeCount += s.active ? 1 : 0;
    }
    // A conflict takes two active sensors, so with fewer any choice passes.
    if (activeCount < 2)
        return true;

    int sensor = 0;
    const AssignmentList kind = ListOf(list->GetId(), sensor);
    if (sensor >= SENSOR_COUNT)
        sensor = 0;
    const int pending = list->GetSelection();
    switch (kind) {
    case AssignmentList::Cc: assignments[sensor].cc = pending; break;
    case AssignmentList::Message: assignments[sensor].message = pending; break;
    case AssignmentList::Channel: assignments[sensor].channel = pending; break;
    case AssignmentList::Other: break;
    }
    if (!AssignmentsConflict(assignments))
        return true;
    wxLogMessage("%s", DisplayText(AssignmentFailureMessage(kind, wxGetTranslation(SENSOR_NAMES[sensor]).ToStdString())));
    return false;
}

}  // namespace midi_pedal
