// The model of what the unit holds, fed the way the session feeds it.
#include <gtest/gtest.h>

#include "core/unit/unit_state.h"

using namespace midi_pedal;

namespace {

// Default settings for each sensor, with sensor 0's bending as the one value that changes, so
// Settings(200) and Settings(201) differ in a single parameter.
SensorArray Settings(int32_t bending)
{
    SensorArray sensors{};
    for (int s = 0; s < SENSOR_COUNT; ++s)
        sensors[s] = DefaultSensorSettings(s);
    sensors[0].parameters[PARAM_BENDING] = bending;
    return sensors;
}

TEST(UnitStateTest, NothingIsKnownOfAFreshlyOpenedUnit)
{
    UnitState state;
    EXPECT_FALSE(state.Stored());
    EXPECT_EQ(state.LastUpload(), UnitState::Upload::None);
    // With no upload recorded there is nothing to compare against, so Runs has to refuse whatever
    // settings it is given.
    EXPECT_FALSE(state.Runs(Settings(127)));
}

TEST(UnitStateTest, AnUploadThatStopsPartWayLeavesAMix)
{
    UnitState state;
    state.UploadStarted(Settings(200));
    EXPECT_EQ(state.LastUpload(), UnitState::Upload::Incomplete);
    EXPECT_FALSE(state.Runs(Settings(200)));

    state.UploadCompleted();
    EXPECT_EQ(state.LastUpload(), UnitState::Upload::Complete);
    EXPECT_TRUE(state.Runs(Settings(200)));
    EXPECT_FALSE(state.Runs(Settings(201)));

    // A new upload voids the completed one as soon as it starts: the unit may hold some of 200 and
    // some of 201, so Runs must deny both.
    state.UploadStarted(Settings(201));  // and it never completes
    EXPECT_EQ(state.LastUpload(), UnitState::Upload::Incomplete);
    EXPECT_FALSE(state.Runs(Settings(200)));
    EXPECT_FALSE(state.Runs(Settings(201)));
}

TEST(UnitStateTest, TheDerivedFieldsDoNotCountAsADifference)
{
    UnitState state;
    state.UploadStarted(Settings(200));
    state.UploadCompleted();
    SensorArray same = Settings(200);
    // Changes only the curve table and the attack coefficient, which Runs has to ignore; the MIDI
    // channel further down is a setting proper and has to count.
    same[0].curveTable[5] = 99;
    same[0].attackCoefficient = 7;
    EXPECT_TRUE(state.Runs(same));
    SensorArray otherChannel = Settings(200);
    otherChannel[0].midiChannel = 4;
    EXPECT_FALSE(state.Runs(otherChannel));
}

TEST(UnitStateTest, TheStoredSettingsAreTheLastReadBackAndResetForgetsEverything)
{
    UnitState state;
    state.StoredSettingsRead(Settings(30));
    state.StoredSettingsRead(Settings(40));
    ASSERT_TRUE(state.Stored());
    EXPECT_EQ((*state.Stored())[0].parameters[PARAM_BENDING], 40);

    // The upload gives Reset something to clear in each of the three queries below.
    state.UploadStarted(Settings(50));
    state.UploadCompleted();
    state.Reset();
    EXPECT_FALSE(state.Stored());
    EXPECT_EQ(state.LastUpload(), UnitState::Upload::None);
    EXPECT_FALSE(state.LastUploaded());
}

}  // namespace
