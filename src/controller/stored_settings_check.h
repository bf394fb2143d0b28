#pragma once
// What the unit stored compared with what was sent, in the words the window uses:
// "Bending 250 was stored as 200".

#include <string>
#include <vector>

#include "controller/sensor_settings.h"

// A setting's value as the window shows it: parameters as numbers, the channel from 1,
// the message kind and the wiring by name (a value without a name as its number).
std::string ParameterText(int parameter, int32_t value);
std::string ChannelText(int32_t midiChannel);
std::string MessageText(int32_t midiMessage);
std::string PolarityText(int32_t jackPolarity);

// One line per setting of an active sensor whose stored value is not the one sent,
// e.g. "Bending 250 was stored as 200"; empty when everything was stored as sent.
std::vector<std::string> StoredDifferences(const SensorArray& sent, const SensorArray& stored);

// "Stored settings differ: " and the differences, separated by "; ".
std::string StoredDifferencesLine(const std::vector<std::string>& differences);
