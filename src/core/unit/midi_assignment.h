#pragma once
// The rule that no two active sensors share a MIDI assignment, free of the toolkit.

#include <cstdint>
#include <string>
#include <vector>

namespace midi_pedal {

struct MidiAssignment {
    int32_t channel = 0;
    int32_t message = 0;  // 0 CC, 1 Aftertouch, 2..4 pitch bend kinds
    int32_t cc = 0;
    bool active = false;
};

// Which list a pending choice comes from; decides the wording of the refusal.
enum class AssignmentList { Channel, Message, Cc, Other };

// True when two different active sensors on the same channel would send the same
// kind of message: any two pitch-bend kinds, two aftertouch, or two CCs with one number.
bool AssignmentsConflict(const std::vector<MidiAssignment>& sensors);

// The log line that explains a refused choice in `list` of the sensor called `sensorName`.
std::string AssignmentFailureMessage(AssignmentList list, const std::string& sensorName);

}  // namespace midi_pedal
