/*
 * Decides whether two active sensors would collide on the same MIDI assignment, and words the
 * refusal. A pair is compared by channel first, then by message, and by CC only when both messages
 * are 0.
 */
#include "ui/midi_assignment.h"

namespace {

// Every message index above 1 counts as pitch bend, so 2 and 3 on one channel conflict although
// the indexes differ.
bool IsPitchBend(int32_t message) { return message > 1; }

bool PairConflicts(const MidiAssignment& a, const MidiAssignment& b)
{
    if (a.channel != b.channel)
        return false;
    if (IsPitchBend(a.message) && IsPitchBend(b.message))
        return true;
    if (a.message != b.message)
        return false;
    if (a.message == 1)
        return true;
    // Here the messages are equal and not above 1. A negative one, such as an empty selection,
    // conflicts with nothing.
    return a.message == 0 && a.cc == b.cc;
}

}  // namespace

bool AssignmentsConflict(const std::vector<MidiAssignment>& sensors)
{
    for (std::size_t a = 0; a < sensors.size(); ++a)
        for (std::size_t b = 0; b < sensors.size(); ++b)
            if (a != b && sensors[a].active && sensors[b].active && PairConflicts(sensors[a], sensors[b]))
                return true;
    return false;
}

std::string AssignmentFailureMessage(AssignmentList list, const std::string& sensorName)
{
    std::string message = "Failed changing MIDI ";
    switch (list) {
    case AssignmentList::Cc: message += "CC for " + sensorName; break;
    case AssignmentList::Message: message += "Message for " + sensorName; break;
    case AssignmentList::Channel: message += "Channel for " + sensorName; break;
    case AssignmentList::Other: break;
    }
    message += " sensor. No two sensors must be set to the same combination of MIDI Channel, Message or CCs";
    return message;
}
