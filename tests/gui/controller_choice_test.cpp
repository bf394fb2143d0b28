// While the window asks which of two units to use: supervision pauses (the poll timer is
// stopped, so no second attempt asks again on top), and an edit's upload finds no unit.
#include <string>
#include <vector>

#include <wx/choicdlg.h>

#include "controller_fixture.h"

using namespace midi_pedal;

namespace {

const std::string NO_UNIT_ERROR = "Error communicating with controller: No controllers found";
// The edit made while the question was open gives way to the chosen unit's stored settings.
const std::string EDIT_REPLACED = "Settings stored in Right pedal replace the changes made while it was away";

// The main window among the top-level windows: at start-up the question comes while the
// window is still being built, before the test has a pointer to it.
MidiMainFrame* FindMainFrame()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<MidiMainFrame*>(window))
            return frame;
    return nullptr;
}

// What held while the question was open.
struct WhileAsking {
    bool asked = false;
    bool pollTimerRunningAtFirst = true;
    bool pollTimerRunningAfterUpload = true;
    bool uploadFailed = false;
    std::size_t reportsToTheUnits = 0;
};

// Arms the next modal dialog: it must be the choice of unit. Holds it open while an edit's
// upload runs its course, notes what held meanwhile, then picks the second unit.
void HoldTheChoiceOpenThenPickTheSecond(WhileAsking& seen, int first, int second)
{
    OnNextModalDialog([&seen, first, second](wxDialog* dialog) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
        MidiMainFrame* frame = FindMainFrame();
        if (!choice || !frame) {
            ADD_FAILURE() << "expected the choice of unit over the main window";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        seen.asked = true;
        const MainFrameProbe probe(frame);
        seen.pollTimerRunningAtFirst = probe.PollTimer().IsRunning();
        probe.DragSlider(PARAM_BENDING, 90);  // the upload follows after its delay
        seen.uploadFailed = RunEventLoopUntil(
            [&] {
                const std::vector<std::string> messages = LogMessages(frame);
                return !messages.empty() && messages.back() == NO_UNIT_ERROR;
            },
            2000);
        seen.pollTimerRunningAfterUpload = probe.PollTimer().IsRunning();
        seen.reportsToTheUnits = vp::History(first).size() + vp::History(second).size();
        choice->SetSelection(1);
        dialog->EndModal(wxID_OK);
    });
}

void ExpectSupervisionPausedAndTheUploadFoundNoUnit(const WhileAsking& seen)
{
    ASSERT_TRUE(seen.asked);
    EXPECT_FALSE(seen.pollTimerRunningAtFirst);
    EXPECT_FALSE(seen.pollTimerRunningAfterUpload);
    EXPECT_TRUE(seen.uploadFailed);
    EXPECT_EQ(seen.reportsToTheUnits, 0u);
}

// Two units attached before the window opens: it asks while starting up.
class TwoUnitsAtStartUpTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        first = vp::AddUnit(std::wstring(L"Left pedal"));
        unit = vp::AddUnit(std::wstring(L"Right pedal"));
        vp::SetPedalPresent(first, false);
        vp::SetPedalPresent(unit, false);
        HoldTheChoiceOpenThenPickTheSecond(seen, first, unit);
    }

    int first = -1;
    WhileAsking seen;
};

TEST_F(TwoUnitsAtStartUpTest, PollingWaitsForTheAnswerAndAnUploadMeanwhileFindsNoUnit)
{
    ExpectSupervisionPausedAndTheUploadFoundNoUnit(seen);
    ASSERT_GE(Messages().size(), 2u);
    EXPECT_EQ(Messages()[Messages().size() - 2], "Right pedal connected");
    EXPECT_EQ(Messages().back(), EDIT_REPLACED);
    Probe().WaitForUnit();  // a poll may be under way
    EXPECT_TRUE(Probe().PollTimer().IsRunning());
    EXPECT_EQ(vp::OpenHandles(unit), 1);
    EXPECT_EQ(vp::OpenHandles(first), 0);
}

// No unit at first; two are attached later, and a retry of the poll timer asks.
class TwoUnitsLaterTest : public ControllerTest {
protected:
    void AddUnits() override {}
};

TEST_F(TwoUnitsLaterTest, PollingWaitsForTheAnswerAndAnUploadMeanwhileFindsNoUnit)
{
    ASSERT_TRUE(Probe().PollTimer().IsRunning());
    WhileAsking seen;
    const int first = vp::AddUnit(std::wstring(L"Left pedal"));
    unit = vp::AddUnit(std::wstring(L"Right pedal"));
    vp::SetPedalPresent(first, false);
    vp::SetPedalPresent(unit, false);
    HoldTheChoiceOpenThenPickTheSecond(seen, first, unit);

    ASSERT_TRUE(WaitForLastMessage(EDIT_REPLACED, 5000));
    ExpectSupervisionPausedAndTheUploadFoundNoUnit(seen);
    Probe().WaitForUnit();  // a poll may be under way
    EXPECT_TRUE(Probe().PollTimer().IsRunning());
    EXPECT_EQ(vp::OpenHandles(unit), 1);
    EXPECT_EQ(vp::OpenHandles(first), 0);
}

}  // namespace
