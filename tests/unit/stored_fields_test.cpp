// Which fields count as "what the unit stores": every parameter and every MIDI field. A
// change to any of them leaves the unit running settings it does not store (the status
// bar's "Not stored in the unit", the close question, Revert to stored); the derived curve,
// the coefficients and the active flag do not count.
#include <gtest/gtest.h>

#include "core/unit/sensor_settings.h"

using namespace midi_pedal;

namespace {

SensorArray Stored()
{
    SensorArray sensors{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        sensors[static_cast<std::size_t>(s)] = DefaultSensorSettings(s);
    return sensors;
}

struct FieldCase {
    const char* name;
    void (*change)(SensorSettings&);
    bool counts;  // the change leaves the unit running what it does not store
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class StoredFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(StoredFieldTest, AChangeCountsAsUnstoredExactlyWhenTheUnitStoresTheField)
{
    const SensorArray stored = Stored();
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        SCOPED_TRACE(s);
        SensorArray shown = stored;
        GetParam().change(shown[static_cast<std::size_t>(s)]);
        EXPECT_EQ(!SameStoredFields(shown[static_cast<std::size_t>(s)], stored[static_cast<std::size_t>(s)]),
                  GetParam().counts);
        EXPECT_EQ(AnyStoredFieldDiffers(shown, stored), GetParam().counts);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StoredFieldTest,
    ::testing::Values(
        FieldCase{"MidiChannel", [](SensorSettings& s) { s.midiChannel = 4; }, true},
        FieldCase{"MidiCC", [](SensorSettings& s) { s.midiCC = (s.midiCC + 1) % 128; }, true},
        FieldCase{"MidiMessage", [](SensorSettings& s) { s.midiMessage = 3; }, true},
        FieldCase{"ExtraSetting", [](SensorSettings& s) { s.extraSetting += 1; }, true},
        FieldCase{"JackPolarity", [](SensorSettings& s) { s.jackPolarity = 1; }, true},
        FieldCase{"Bending", [](SensorSettings& s) { s.parameters[PARAM_BENDING] += 1; }, true},
        FieldCase{"DerivedCurve", [](SensorSettings& s) { s.curveTable[3] += 1; }, false},
        FieldCase{"AttackCoefficient", [](SensorSettings& s) { s.attackCoefficient += 1; }, false},
        FieldCase{"DecayCoefficient", [](SensorSettings& s) { s.decayCoefficient += 1; }, false}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// A sensor the window does not handle is not compared: it has nothing the user set.
TEST(StoredFields, AnInactiveSensorsFieldsAreNotCompared)
{
    const SensorArray stored = Stored();
    SensorArray shown = stored;
    shown[0].active = false;
    shown[0].midiChannel = 9;
    EXPECT_FALSE(AnyStoredFieldDiffers(shown, stored));
}

}  // namespace
