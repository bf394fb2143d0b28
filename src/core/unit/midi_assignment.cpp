/*
 * Decides whether two active sensors would send indistinguishable MIDI messages, and words the
 * refusal when they would. The list check tries the pair test on sensors that are both active, and
 * the pair test narrows down from channel to message kind to controller number.
 */
#include "core/unit/midi_assignment.h"

#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// Has no upper bound, so a value above 4 also counts as pitch bend.
bool IsPitchBend(int32_t message) { return message > 1; }

bool PairConflicts(const MidiAssignment& a, const MidiAssignment& b)
{
    if (a.channel != b.channel)
        return false;
    // Must precede the inequality test below, which would let differing bend kinds such as 2 and 4
    // pass as distinct.
    if (IsPitchBend(a.message) && IsPitchBend(b.message))
        return true;
    if (a.message != b.message)
        return false;
    if (a.message == 1)
        return true;
    // Both messages are equal here; cc matters only for Control Change, so 11 and 11 clash while
    // 11 and 12 do not.
    return a.message == 0 && a.cc == b.cc;
}

}  // namespace

bool AssignmentsConflict(const std::vector<MidiAssignment>& sensors)
{
    // The index test keeps a sensor from clashing with itself.
    for (std::size_t a = 0; a < sensors.size(); ++a)
        for (std::size_t b = 0; b < sensors.size(); ++b)
            if (a != b && sensors[a].active && sensors[b].active && PairConflicts(sensors[a], sensors[b]))
                return true;
    return false;
}

std::string AssignmentFailureMessage(AssignmentList list, const std::string& sensorName)
{
    // TRANSLATORS: %s is the name of a sensor's page, such as "Pedal".
    switch (list) {
    case AssignmentList::Cc:
        return FormatText(Translate("Failed changing MIDI CC for %s sensor. No two sensors must be set to the same "
                                    "combination of MIDI Channel, Message or CCs"),
                          sensorName.c_str());
    case AssignmentList::Message:
        return FormatText(Translate("Failed changing MIDI Message for %s sensor. No two sensors must be set to the "
                                    "same combination of MIDI Channel, Message or CCs"),
                          sensorName.c_str());
    case AssignmentList::Channel:
        return FormatText(Translate("Failed changing MIDI Channel for %s sensor. No two sensors must be set to the "
                                    "same combination of MIDI Channel, Message or CCs"),
                          sensorName.c_str());
    case AssignmentList::Other:
        break;
    }
    return Translate("Failed changing MIDI  sensor. No two sensors must be set to the same combination of MIDI "
                     "Channel, Message or CCs");
}

}  // namespace midi_pedal
