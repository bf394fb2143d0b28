#pragma once
// The virtual pedal unit's firmware model: what it does with each 8-byte command,
// with no USB, timing or faults in it.

#include <array>
#include <cstdint>

#include "virtual_pedal.h"

namespace midi_pedal {

namespace virtual_pedal {

// The unit's behaviour for one command: keeps the current configuration, the
// permanent store and the position of the pedal on the jack of sensor slot 0.
class PedalModel final {
public:
    PedalModel();

    // Answers one command (report bytes 1..8, without the report id) and applies
    // it to the current configuration. Every command gets a reply.
    Reply Handle(const Command& command);

    // A power cycle: the unit starts from its permanent store.
    void PowerUp();

    const UnitConfig& Current() const { return current; }
    const UnitConfig& Permanent() const { return permanent; }
    void SetPermanent(const UnitConfig& config) { permanent = config; }

    // Pedal input of sensor slot 0: a step on the curve's input scale (0..127), or
    // no pedal plugged into the jack (the poll then flags no reading).
    void SetPedalStep(int step) { pedalStep = step; }
    void SetPedalPresent(bool present) { pedalPresent = present; }

    // Which byte of the echo ReadParameter's reply gets wrong, if any.
    void SetEchoFault(EchoFault fault) { echoFault = fault; }

    // A faulty store: every make-permanent stores this parameter (0..7) with its lowest bit
    // flipped, so the stored settings differ from the ones sent. -1 stores faithfully.
    void SetStoreCorruption(int parameter) { corruptedParameter = parameter; }

    // Counts the make-permanent commands taken, so that a store file can follow them.
    int PermanentWrites() const { return permanentWrites; }

private:
    Reply HandleControlChange(uint8_t controller, uint8_t value, const Command& command);
    Reply HandleReadParameter(const Command& command) const;
    Reply HandleWriteParameter(const Command& command);
    Reply HandleReadMidiSettings(const Command& command) const;
    Reply HandlePoll() const;

    UnitConfig current;
    UnitConfig permanent;
    int selectedSensor = 0;  // set by the start of a sensor's configuration
    int curveIndex = 0;      // set by the curve index command
    int pedalStep = 0;
    bool pedalPresent = true;
    EchoFault echoFault = EchoFault::None;
    int corruptedParameter = -1;
    int permanentWrites = 0;
};

}  // namespace virtual_pedal

}  // namespace midi_pedal
