// Pedal > Calibrate... on the real window against an imperfect virtual pedal, driven by the
// keyboard: the proposal takes heel to the bottom of the output and toe to the top, forwards
// and reversed; every other ending (Escape, closing the dialog, closing the window, the unit
// going away) at every step gives the unit back exactly its configuration and leaves the
// window as it was; without a unit it is refused.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "core/curve/calibration.h"
#include "gui/controller_fixture.h"
#include "screen/real_input.h"
#include "ui/settings/settings.h"
#include "ui/dialogs/calibration_dialog.h"

using namespace midi_pedal;

namespace {

constexpr int TRAVEL_LOW = 14;
constexpr int TRAVEL_HIGH = 109;
constexpr int JITTER = 1;
constexpr int DEAD_ZONE = 3;
constexpr int HEEL = 0;
constexpr int TOE = 127;

using Step = CalibrationDialog::Step;

int PollsAnswered(int unit)
{
    int polls = 0;
    for (const vp::Exchange& e : vp::History(unit))
        if (IsPoll(e) && e.reply)
            ++polls;
    return polls;
}

// Runs the event loop until the window has read `count` more polls from the unit.
bool WaitForPolls(int unit, int count)
{
    const int start = PollsAnswered(unit);
    return RunEventLoopUntil([&] { return PollsAnswered(unit) >= start + count; }, 10000);
}

// The readings of the latest polls (after the window's own upload has run).
std::vector<int> LatestReadings(int unit, int count)
{
    std::vector<int> readings;
    const std::vector<vp::Exchange> history = vp::History(unit);
    for (auto e = history.rbegin(); e != history.rend() && static_cast<int>(readings.size()) < count; ++e)
        if (IsPoll(*e) && e->reply)
            readings.push_back((*e->reply)[0]);
    return readings;
}

// Puts the keyboard on the dialog and its focus on the dialog's primary button, where the
// dialog itself puts it (from the event loop, once it shows).
void TakeKeyboard(wxDialog* dialog)
{
    wxUIActionSimulator input;
    const wxRect onScreen = dialog->GetScreenRect();
    input.MouseMove(onScreen.GetX() + onScreen.GetWidth() / 2, onScreen.GetY() + 5);
    dialog->Raise();
    if (wxWindow* primary = dialog->GetDefaultItem())
        primary->SetFocus();
}

// Whether a key pressed now reaches the dialog's primary button.
bool HasKeyboard(wxDialog* dialog)
{
    wxWindow* primary = dialog->GetDefaultItem();
    return dialog->IsActive() && (!primary || wxWindow::FindFocus() == primary);
}

// A key pressed in the dialog as a user would, once the dialog has the keyboard. Should the
// key be handled without `done` (another window took it), it is pressed again.
bool PressKey(wxDialog* dialog, int key, const std::function<bool()>& done)
{
    wxUIActionSimulator input;
    for (int attempt = 0; attempt < 5; ++attempt) {
        TakeKeyboard(dialog);
        RunEventLoopUntil([&] { return HasKeyboard(dialog); }, EVENT_DEADLINE_MS);
        const int releases = InputEventCount::KeyReleases();
        input.Char(key);
        RunEventLoopUntil([&] { return done() || InputEventCount::KeyReleases() > releases; }, EVENT_DEADLINE_MS);
        HandleWhatInputLeft();
        if (done())
            return true;
    }
    return false;
}

// A key that ends the dialog. It must reach the dialog from the dialog's own modal loop: a
// modal loop ended from inside a loop nested in it does not return. So the key is sent from a
// timer, once the dialog has the keyboard, and again should it have been handled while the
// dialog stays (another window took it). The timer must outlive the dialog's modal loop.
class KeyThatEnds final : public wxTimer {
public:
    KeyThatEnds(wxDialog* dialog, int key) : dialog(dialog), key(key) { StartOnce(10); }
    void Notify() override
    {
        if (!dialog->IsModal())
            return;
        if (pressed && InputEventCount::KeyReleases() <= releases) {
            StartOnce(POLL_MS);  // the key is on its way
            return;
        }
        if (!HasKeyboard(dialog)) {
            if (!asked) {
                TakeKeyboard(dialog);
                asked = true;
            }
            StartOnce(POLL_MS);
            return;
        }
        releases = InputEventCount::KeyReleases();
        wxUIActionSimulator().Char(key);
        pressed = true;
        asked = false;
        ++presses;
        StartOnce(POLL_MS);
    }
    int presses = 0;

private:
    static constexpr int POLL_MS = 10;
    wxDialog* dialog;
    int key;
    bool pressed = false;
    bool asked = false;
    int releases = 0;
};

class CalibrationTest : public ControllerTest {
protected:
    // Closing the window during calibration ends the dialog first and then closes as any
    // close of the user's does: asked about unstored settings. These tests answer "leave"
    // ahead, as a user who said "Do not ask again" would.
    void SetUp() override
    {
        ControllerTest::SetUp();
        MainFrameProbe(frame).Config().Write(ON_LEAVING_UNSTORED_KEY, "leave");
    }

    void AddUnits() override
    {
        unit = vp::AddUnit();
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::SetPedalRange(unit, TRAVEL_LOW, TRAVEL_HIGH);
        vp::SetPedalJitter(unit, JITTER);
        vp::SetPedalDeadZone(unit, DEAD_ZONE);
        vp::SetPedalPosition(unit, HEEL);
    }

    CalibrationDialog* Dialog(wxDialog* d) { return dynamic_cast<CalibrationDialog*>(d); }

    // Drives the dialog by keyboard until it shows `last`; true when every step came.
    bool DriveTo(CalibrationDialog* dialog, Step last)
    {
        vp::SetPedalPosition(unit, HEEL);
        if (!WaitForPolls(unit, 12)) {
            ADD_FAILURE() << "no polls";
            return false;
        }
        const std::vector<std::pair<Step, std::function<void()>>> route = {
            {Step::ToeDown, [&] { vp::SetPedalPosition(unit, TOE); }},
            {Step::Sweep, [&] { vp::SetPedalSweep(unit, std::chrono::milliseconds(500)); }},
            {Step::Result, [] {}},
        };
        for (const auto& [next, move] : route) {
            if (dialog->CurrentStep() == last)
                return true;
            if (!PressKey(dialog, WXK_RETURN, [&] { return dialog->CurrentStep() == next; })) {
                ADD_FAILURE() << "Enter did not go on from step " << static_cast<int>(dialog->CurrentStep());
                return false;
            }
            move();
            // Enough readings at the new position that the ones from before have left the
            // window of readings at rest.
            if (!WaitForPolls(unit, 12)) {
                ADD_FAILURE() << "the window stopped polling at step " << static_cast<int>(dialog->CurrentStep());
                return false;
            }
        }
        return dialog->CurrentStep() == last;
    }
};

TEST_F(CalibrationTest, ProposalTakesHeelToTheBottomAndToeToTheTopOfTheOutput)
{
    MainFrameProbe probe(frame);
    // The full MIDI range, so that the ends of the travel are the ends of the output, 0 and 127.
    probe.DragSlider(PARAM_MIDI_MIN, 0);
    probe.DragSlider(PARAM_MIDI_MAX, PARAMETER_MAX);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed pedal" : "pedal forwards");
        vp::SetPedalReversed(unit, reversed);

        const int sensorMinBefore = probe.Slider(PARAM_SENSOR_MIN)->GetValue();
        const int sensorMaxBefore = probe.Slider(PARAM_SENSOR_MAX)->GetValue();
        std::optional<CalibrationProposal> proposal;
        std::unique_ptr<KeyThatEnds> enter;
        OnNextModalDialog([&](wxDialog* d) {
            CalibrationDialog* dialog = Dialog(d);
            if (dialog && DriveTo(dialog, Step::Result)) {
                proposal = dialog->Proposal();
                enter = std::make_unique<KeyThatEnds>(dialog, WXK_RETURN);  // Enter applies
            } else {
                ADD_FAILURE() << "the calibration did not reach its result";
                if (d->IsModal())
                    CloseModalDialog(d, wxID_CANCEL);
            }
        });
        probe.Command(wxEVT_MENU, ID_CALIBRATE);
        enter.reset();
        ASSERT_TRUE(proposal.has_value());
        EXPECT_EQ(proposal->reversed, reversed);

        // Through the slider path: the sliders, the plot's record, a pending upload, Make permanent.
        EXPECT_EQ(probe.Slider(PARAM_SENSOR_MIN)->GetValue(), proposal->sensorMin);
        EXPECT_EQ(probe.Slider(PARAM_SENSOR_MAX)->GetValue(), proposal->sensorMax);
        EXPECT_EQ(probe.Sensor().parameters.sensorMin(), proposal->sensorMin);
        EXPECT_TRUE(probe.UploadTimer().IsRunning());
        EXPECT_TRUE(probe.MakePermanentButton()->IsEnabled());
        ASSERT_TRUE(RunEventLoopUntil([&] { return !probe.UploadTimer().IsRunning() && !probe.UnitBusy(); }, 5000));

        for (const auto& [position, expected] : {std::pair{HEEL, 0}, std::pair{TOE, READING_MAX}}) {
            vp::SetPedalPosition(unit, position);
            WaitForPolls(unit, 3);  // one may have been on its way from the old position
            WaitForPolls(unit, 10);
            for (const int reading : LatestReadings(unit, 10))
                EXPECT_LE(std::abs(reading - expected), 1) << "pedal at " << position;
        }
        // Apply is one step: one undo takes both sliders back, for the next case too.
        EXPECT_EQ(probe.MenuLabel(wxID_UNDO), "Undo Calibration");
        probe.Command(wxEVT_MENU, wxID_UNDO);
        EXPECT_EQ(probe.Slider(PARAM_SENSOR_MIN)->GetValue(), sensorMinBefore);
        EXPECT_EQ(probe.Slider(PARAM_SENSOR_MAX)->GetValue(), sensorMaxBefore);
        RunEventLoopUntil([&] { return !probe.UploadTimer().IsRunning() && !probe.UnitBusy(); }, 5000);
    }
}

// What the window shows and holds that calibration must leave alone.
struct WindowState {
    std::vector<int> sliders;
    wxString title;
    bool makePermanent = false;
    SensitivityParameters parameters;

    bool operator==(const WindowState& o) const
    {
        return sliders == o.sliders && title == o.title && makePermanent == o.makePermanent &&
               parameters == o.parameters;
    }
};

WindowState StateOf(MidiMainFrame* frame)
{
    MainFrameProbe probe(frame);
    WindowState state;
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        state.sliders.push_back(probe.Slider(k)->GetValue());
    state.title = frame->GetTitle();
    state.makePermanent = probe.MakePermanentButton()->IsEnabled();
    state.parameters = probe.Sensor().parameters;
    return state;
}

bool CurveIsIdentity(const vp::SensorConfig& sensor)
{
    for (int k = 0; k < vp::CURVE_SIZE; ++k)
        if (sensor.curve[k] != k)
            return false;
    return true;
}

enum class Ending { Escape, CloseDialog, CloseWindow, Unplug };

TEST_F(CalibrationTest, EndingWithoutApplyLeavesTheUnitAndTheWindowAsTheyWere)
{
    const std::vector<std::pair<Ending, std::string>> endings = {
        {Ending::Escape, "Escape"},
        {Ending::CloseDialog, "dialog closed"},
        {Ending::CloseWindow, "window closed"},
        {Ending::Unplug, "unit unplugged"},
    };
    const std::vector<Step> steps = {Step::HeelDown, Step::ToeDown, Step::Sweep, Step::Result};
    for (const auto& [ending, endingName] : endings) {
        for (const Step step : steps) {
            SCOPED_TRACE(endingName + " at step " + std::to_string(static_cast<int>(step) + 1));
            {
                MainFrameProbe probe(frame);
                // The user's own configuration: an edit, uploaded as the window always does.
                vp::ClearHistory(unit);
                probe.DragSlider(PARAM_BENDING, 60);
                ASSERT_TRUE(
                    RunEventLoopUntil([&] { return !probe.UploadTimer().IsRunning() && !probe.UnitBusy(); }, 5000));
                const std::vector<vp::Report> userUpload = ReportsWithoutPolls(unit);
                const vp::UnitConfig before = vp::CurrentConfig(unit);
                const WindowState windowBefore = StateOf(frame);

                vp::ClearHistory(unit);
                bool neutralWhileCalibrating = false;
                std::unique_ptr<KeyThatEnds> key;
                OnNextModalDialog([&](wxDialog* d) {
                    CalibrationDialog* dialog = Dialog(d);
                    if (!dialog || !DriveTo(dialog, step)) {
                        ADD_FAILURE() << "the calibration did not reach the step";
                        if (d->IsModal())
                            CloseModalDialog(d, wxID_CANCEL);
                        return;
                    }
                    neutralWhileCalibrating = CurveIsIdentity(vp::CurrentConfig(unit).sensors[0]);
                    switch (ending) {
                    case Ending::Escape:
                        key = std::make_unique<KeyThatEnds>(dialog, WXK_ESCAPE);
                        break;
                    case Ending::CloseDialog:
                        dialog->Close();
                        break;
                    case Ending::CloseWindow:
                        frame->Close();
                        break;
                    case Ending::Unplug:
                        vp::Unplug(unit);  // the dialog ends when the window's poll fails
                        break;
                    }
                });
                probe.Command(wxEVT_MENU, ID_CALIBRATE);
                key.reset();
                EXPECT_TRUE(neutralWhileCalibrating);

                const std::vector<vp::Report> sent = ReportsWithoutPolls(unit);
                if (ending == Ending::Unplug) {
                    // The neutral upload only; nothing can reach a unit that is gone.
                    EXPECT_EQ(sent.size(), userUpload.size());
                    EXPECT_NE(sent, userUpload);
                    EXPECT_EQ(StateOf(frame), windowBefore);
                    EXPECT_EQ(Messages().back(), "Calibration stopped: the controller went away");
                } else {
                    // The neutral upload, then the user's again, byte for byte.
                    ASSERT_EQ(sent.size(), 2 * userUpload.size());
                    EXPECT_NE(std::vector<vp::Report>(sent.begin(), sent.begin() + userUpload.size()), userUpload);
                    EXPECT_EQ(std::vector<vp::Report>(sent.begin() + userUpload.size(), sent.end()), userUpload);
                    EXPECT_EQ(vp::CurrentConfig(unit), before);
                    if (ending == Ending::CloseWindow) {
                        // The close goes on from the outer loop once the dialog's has returned.
                        EXPECT_TRUE(
                            RunEventLoopUntil([&] { return !wxTopLevelWindows.Find(frame); }, EVENT_DEADLINE_MS))
                            << "the window stayed";
                        frame = nullptr;
                    } else {
                        EXPECT_EQ(StateOf(frame), windowBefore);
                        EXPECT_FALSE(probe.UploadTimer().IsRunning());
                    }
                }
            }
            // A fresh window and unit for the next case.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(CalibrationTest, RefusedWithoutAUnit)
{
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", 5000));
    const WindowState before = StateOf(frame);
    MainFrameProbe(frame).Command(wxEVT_MENU, ID_CALIBRATE);
    EXPECT_EQ(Messages().back(), "Calibration needs a connected controller: connect the pedal unit and try again");
    EXPECT_EQ(StateOf(frame), before);
}

}  // namespace
