// The check after "Make permanent": which stored fields differ from the ones sent, in the
// window's words.
#include <gtest/gtest.h>

#include "core/unit/stored_differences.h"

using namespace midi_pedal;

namespace {

// The baseline for the tests below. Its values show up in their expected texts: channel 4 counts
// from zero and reads as 5, and message 3 reads as Pitch Bend Down. Changing a value here means
// changing those texts.
SensorArray Sent()
{
    SensorArray sensors{DefaultSensorSettings(0)};
    sensors[0].parameters[PARAM_BENDING] = 250;
    sensors[0].midiChannel = 4;
    sensors[0].midiMessage = 3;
    return sensors;
}

// Equal records give an empty line, without the "Stored settings differ" prefix.
TEST(StoredDifferences, NothingWhenTheUnitStoredWhatItWasSent)
{
    EXPECT_EQ(StoredDifferencesLine(Sent(), Sent()), "");
}

TEST(StoredDifferences, EachFieldIsNamedAndShownAsTheWindowShowsIt)
{
    struct Case {
        void (*change)(SensorSettings&);
        const char* text;
    };
    // Each change must differ from the baseline, or no difference would be reported. CC 11 and
    // Extra Setting 9 come from the default settings. Message 9 has no label, so its bare number
    // is shown.
    const Case cases[] = {
        {[](SensorSettings& s) { s.parameters[PARAM_BENDING] = 200; }, "Bending 250 was stored as 200"},
        {[](SensorSettings& s) { s.parameters[PARAM_DECAY_FILTER] = 1; }, "Decay Filter 0 was stored as 1"},
        {[](SensorSettings& s) { s.midiChannel = 0; }, "MIDI Channel 5 was stored as 1"},
        {[](SensorSettings& s) { s.midiMessage = 0; }, "MIDI Message Pitch Bend Down was stored as Control Change"},
        {[](SensorSettings& s) { s.midiMessage = 9; }, "MIDI Message Pitch Bend Down was stored as 9"},
        {[](SensorSettings& s) { s.midiCC = 7; }, "MIDI CC 11 was stored as 7"},
        {[](SensorSettings& s) { s.jackPolarity = 1; },
         "Jack Polarity Tip=Wiper, Ring=Supply was stored as Tip=Supply, Ring=Wiper"},
        {[](SensorSettings& s) { s.extraSetting = 0; }, "Extra Setting 9 was stored as 0"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps earlier changes out, so the list must hold exactly one
        // text.
        SensorArray stored = Sent();
        c.change(stored[0]);
        EXPECT_EQ(StoredDifferences(Sent()[0], stored[0]), std::vector<std::string>{c.text});
        EXPECT_EQ(StoredDifferencesLine(Sent(), stored), std::string("Stored settings differ: ") + c.text);
    }
}

TEST(StoredDifferences, SeveralDifferencesShareOneLine)
{
    // The parameter comes before the MIDI field in the line, and a comma and a space separate the
    // two.
    SensorArray stored = Sent();
    stored[0].parameters[PARAM_BENDING] = 200;
    stored[0].midiChannel = 0;
    EXPECT_EQ(StoredDifferencesLine(Sent(), stored),
              "Stored settings differ: Bending 250 was stored as 200, MIDI Channel 5 was stored as 1");
}

// The read-back reports no curve or coefficients: a record read back never has them.
TEST(StoredDifferences, TheDerivedCurveAndCoefficientsAreNotCompared)
{
    // All three are changed at once, so comparing any one of them would make the line non-empty.
    SensorArray stored = Sent();
    stored[0].curveTable.fill(64);
    stored[0].attackCoefficient = 123;
    stored[0].decayCoefficient = 456;
    EXPECT_EQ(StoredDifferencesLine(Sent(), stored), "");
}

TEST(StoredDifferences, AnInactiveSensorIsNotCompared)
{
    SensorArray sent = Sent();
    // The flag is cleared before the copy, so both records are inactive and the CC is the one
    // field that differs.
    sent[0].active = false;
    SensorArray stored = sent;
    stored[0].midiCC = 1;
    EXPECT_EQ(StoredDifferencesLine(sent, stored), "");
}

}  // namespace
