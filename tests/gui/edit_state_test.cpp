// The edit state applies what a control reports to the one field it names, and the fields
// derived from the parameters (curve table, filter coefficients) follow every write. Without
// a window: the edit state needs the toolkit only for its burst timer and its history.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/curve/curve.h"
#include "ui/editing/edit_state.h"

using namespace midi_pedal;

namespace {

// Each test builds an EditState with empty callbacks, writes to it through one of its entry points
// and then reads Values() back. A write is judged in two parts: the stored fields against an
// expected record, and the derived fields against a fresh computation from the parameters the
// record now holds. Derived works on its own copy, so the record under test is never repaired by
// the check, and the plot points in x and y are discarded.
SensorSettings Derived(SensorSettings record)
{
    float x[CURVE_POINTS];
    float y[CURVE_POINTS];
    ComputeDerivedSettings(record, x, y);
    return record;
}

void ExpectDerivedFollow(const SensorSettings& record)
{
    const SensorSettings expected = Derived(record);
    EXPECT_EQ(record.curveTable, expected.curveTable);
    EXPECT_EQ(record.attackCoefficient, expected.attackCoefficient);
    EXPECT_EQ(record.decayCoefficient, expected.decayCoefficient);
}

struct FieldCase {
    std::string name;
    SensorField field;
    int parameter;                    // the parameter's index, or -1 for a list's field
    // Null for a parameter's case, so it may be dereferenced only when parameter is -1.
    int32_t SensorSettings::*listed;  // the list's field
    int32_t value;
};

TEST(EditStateTest, AReportedChangeSetsTheFieldItNamesAndNoOther)
{
    const std::vector<FieldCase> cases = {
        {"Bending", ParameterField(PARAM_BENDING), PARAM_BENDING, nullptr, 3},
        {"Symmetry", ParameterField(PARAM_SYMMETRY), PARAM_SYMMETRY, nullptr, 40},
        {"Sensor Min", ParameterField(PARAM_SENSOR_MIN), PARAM_SENSOR_MIN, nullptr, 17},
        {"Sensor Max", ParameterField(PARAM_SENSOR_MAX), PARAM_SENSOR_MAX, nullptr, 200},
        {"MIDI Min", ParameterField(PARAM_MIDI_MIN), PARAM_MIDI_MIN, nullptr, 9},
        {"MIDI Max", ParameterField(PARAM_MIDI_MAX), PARAM_MIDI_MAX, nullptr, 100},
        {"Attack Filter", ParameterField(PARAM_ATTACK_FILTER), PARAM_ATTACK_FILTER, nullptr, 50},
        {"Decay Filter", ParameterField(PARAM_DECAY_FILTER), PARAM_DECAY_FILTER, nullptr, 254},
        {"MIDI Channel", SensorField::midiChannel, -1, &SensorSettings::midiChannel, 7},
        {"MIDI Message", SensorField::midiMessage, -1, &SensorSettings::midiMessage, 2},
        {"MIDI CC", SensorField::midiCC, -1, &SensorSettings::midiCC, 64},
        {"Jack Polarity", SensorField::jackPolarity, -1, &SensorSettings::jackPolarity, 1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so a value written by an earlier case cannot hide a stray
        // write.
        EditState edits([](const SensorArray&) {}, [](const wxString&) {});
        SensorSettings expected = edits.Values()[0];
        // A reference into expected, so the assignment below edits that record: the Bending case
        // sets parameters[PARAM_BENDING] to 3, the MIDI CC case sets midiCC to 64.
        int32_t& field = c.parameter >= 0 ? expected.parameters[c.parameter] : expected.*c.listed;
        // If the starting value already equalled the new one, an Apply that did nothing would
        // pass.
        ASSERT_NE(field, c.value);
        field = c.value;

        edits.Apply({0, c.field, c.value});
        const SensorSettings& record = edits.Values()[0];
        // expected still holds the curve table from before the change, so only stored fields can
        // be compared here; the derived ones are checked separately below.
        EXPECT_TRUE(SameStoredFields(record, expected));
        EXPECT_EQ(FieldOf(record, c.field), c.value);
        ExpectDerivedFollow(record);
    }
}

TEST(EditStateTest, EveryWriteKeepsTheDerivedFieldsWithTheParameters)
{
    EditState edits([](const SensorArray&) {}, [](const wxString&) {});
    ExpectDerivedFollow(edits.Values()[0]);  // from the start

    SensitivityParameters bent;
    bent.values = DEFAULT_SENSITIVITY;
    bent[PARAM_BENDING] = 220;
    bent[PARAM_DECAY_FILTER] = 90;
    edits.SetParameters(0, bent);
    EXPECT_EQ(edits.Values()[0].parameters, bent);
    ExpectDerivedFollow(edits.Values()[0]);

    std::array<SensitivityParameters, SENSOR_COUNT> shown{};
    // Starts from the defaults again, so the bending of 220 and decay filter of 90 set above must
    // also give way, and the derived fields with them.
    shown[0].values = DEFAULT_SENSITIVITY;
    shown[0][PARAM_SYMMETRY] = 30;
    edits.TakeParameters(shown);
    EXPECT_EQ(edits.Values()[0].parameters, shown[0]);
    ExpectDerivedFollow(edits.Values()[0]);

    // A copy of the current values, so only the fields changed below differ from what the state
    // holds.
    SensorArray stored = edits.Values();
    stored[0].parameters[PARAM_MIDI_MAX] = 120;
    stored[0].midiCC = 5;
    stored[0].extraSetting = 200;
    stored[0].curveTable = {};  // what another record derived is not taken
    edits.TakeStoredFields(stored);
    EXPECT_TRUE(SameStoredFields(edits.Values()[0], stored[0]));
    ExpectDerivedFollow(edits.Values()[0]);

    PresetRecords records{};
    records[0] = RecordFromSettings(DefaultSensorSettings(0));
    records[0].parameters[PARAM_ATTACK_FILTER] = 77;
    records[0].midiChannel = 300;  // no list offers it; kept as it is
    edits.TakeRecords(records);
    EXPECT_EQ(edits.Values()[0].parameters[PARAM_ATTACK_FILTER], 77);
    EXPECT_EQ(edits.Values()[0].midiChannel, 300);
    ExpectDerivedFollow(edits.Values()[0]);
}

}  // namespace
