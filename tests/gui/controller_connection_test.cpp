// Connection supervision on the real window with real timers: start-up, read-back,
// choosing among units, polling, disconnection and reconnection, and every failure.
#include <cerrno>

#include <wx/choicdlg.h>
#include <wx/modalhook.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include "controller_fixture.h"
#include "ui/frame/log_pane_target.h"
#include "ui/unit/unit_log_lines.h"
#include "ui/settings/settings.h"
#include "ui/unit/unit_choice.h"
#include "core/unit/supervision_timing.h"

using namespace midi_pedal;

namespace {

const std::string NAME = "Brannick MIDI Pedal";
const std::string WELCOME = "Welcome to Kelvora version 1.2";

using ConnectionTest = ControllerTest;

TEST_F(ConnectionTest, OneUnitAtStartUpConnectsWithoutAskingAndReadsItsSettingsBack)
{
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], WELCOME);
    EXPECT_EQ(messages[2], NAME + " connected");
    EXPECT_EQ(StatusText(frame, 1), NAME + " connected");
    EXPECT_FALSE(Probe().MakePermanentButton()->IsEnabled());
    Probe().WaitForUnit();  // a poll may be under way
    EXPECT_TRUE(PollTimerArmed());

    // The read-back, byte for byte, and nothing uploaded.
    EXPECT_EQ(ReportsWithoutPolls(unit), ExpectedReadBack());

    const SensorSettings& record = Probe().Sensor();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Probe().Slider(k)->GetValue(), STORED_PARAMETERS[k]) << "slider " << k;
        EXPECT_EQ(record.parameters[k], STORED_PARAMETERS[k]) << "parameter " << k;
    }
    EXPECT_EQ(record.midiChannel, STORED_CHANNEL);
    EXPECT_EQ(record.midiCC, STORED_CONTROLLER);
    EXPECT_EQ(record.extraSetting, STORED_EXTRA);
    EXPECT_EQ(record.midiMessage, STORED_MESSAGE);
    EXPECT_EQ(record.jackPolarity, STORED_POLARITY);
    // The lists show what was read back.
    EXPECT_EQ(Probe().List(ID_MIDI_CHANNEL)->GetSelection(), STORED_CHANNEL);
    EXPECT_EQ(Probe().List(ID_MIDI_MESSAGE)->GetSelection(), STORED_MESSAGE);
    EXPECT_EQ(Probe().List(ID_MIDI_CC)->GetSelection(), STORED_CONTROLLER);
    EXPECT_EQ(Probe().List(ID_JACK_POLARITY)->GetSelection(), STORED_POLARITY);
}

// Whichever byte of the echo is wrong (the parameter, the command, the sensor).
class WrongEchoTest : public ControllerTest, public ::testing::WithParamInterface<vp::EchoFault> {
protected:
    void AddUnits() override
    {
        ControllerTest::AddUnits();
        vp::SetEchoFault(unit, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(EchoKinds, WrongEchoTest,
                         ::testing::Values(vp::EchoFault::Parameter, vp::EchoFault::Command, vp::EchoFault::Sensor),
                         [](const ::testing::TestParamInfo<vp::EchoFault>& info) {
                             return info.param == vp::EchoFault::Parameter ? "Parameter"
                                 : info.param == vp::EchoFault::Command    ? "Command"
                                                                           : "Sensor";
                         });

TEST_P(WrongEchoTest, MismatchingParameterRepliesGiveTheDefaultsSilently)
{
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        EXPECT_EQ(Probe().Slider(k)->GetValue(), DEFAULT_SENSITIVITY[k]) << "slider " << k;
    EXPECT_EQ(Probe().Sensor().midiChannel, STORED_CHANNEL);  // the MIDI settings were read
    EXPECT_EQ(Messages().back(), NAME + " connected");
    EXPECT_EQ(Messages().size(), 3u);
}

class MidiSettingsLostTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        ControllerTest::AddUnits();
        vp::DropReplyAtExchange(unit, 9);  // the ReadMidiSettings reply
    }
};

TEST_F(MidiSettingsLostTest, FailedMidiSettingsKeepTheFieldsAndStillConnect)
{
    EXPECT_EQ(Messages().back(), NAME + " connected");
    EXPECT_NE(Probe().Device(), nullptr);
    EXPECT_EQ(Probe().Slider(0)->GetValue(), STORED_PARAMETERS[0]);
    EXPECT_EQ(Probe().Sensor().midiChannel, 0);
    EXPECT_EQ(Probe().Sensor().midiCC, 11);
    EXPECT_EQ(Probe().Sensor().extraSetting, 9);
}

TEST_F(ConnectionTest, FlaggedReadingsReachTheCurveAndUnflaggedOnesDoNot)
{
    XYPlot* plot = Probe().Plot();
    RunEventLoopFor(200);
    EXPECT_FALSE(plot->IsMarkerShown(0)) << "the pedal is not plugged into the jack";
    EXPECT_FALSE(Probe().TrackTimer().IsRunning());

    vp::SetPedalPosition(unit, 64);
    vp::SetPedalPresent(unit, true);
    ASSERT_TRUE(RunEventLoopUntil([&] { return plot->IsMarkerShown(0); }, EVENT_DEADLINE_MS));
    EXPECT_TRUE(Probe().TrackTimer().IsRunning());

    // No more flagged readings: the track timer hides the marker, and polling goes on.
    vp::SetPedalPresent(unit, false);
    const std::size_t polls = vp::History(unit).size();
    EXPECT_TRUE(RunEventLoopUntil([&] { return !plot->IsMarkerShown(0); }, EVENT_DEADLINE_MS));
    EXPECT_TRUE(RunEventLoopUntil([&] { return vp::History(unit).size() > polls + 5; }, EVENT_DEADLINE_MS));
    EXPECT_NE(Probe().Device(), nullptr);
}

TEST_F(ConnectionTest, UnplugWhilePollingDisconnectsAndReplugReconnectsWithTheUnitsSettings)
{
    const std::size_t before = Messages().size();
    vp::Unplug(unit);
    // Within one poll interval plus the 100 ms timeout on an idle machine.
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", EVENT_DEADLINE_MS));
    EXPECT_EQ(StatusText(frame, 1), "Controller disconnected");
    EXPECT_EQ(Probe().Device(), nullptr);
    EXPECT_TRUE(PollTimerArmed());
    EXPECT_EQ(vp::OpenHandles(unit), 0);

    // Retries that find nothing say nothing.
    RunEventLoopFor(1300);
    EXPECT_EQ(MessagesFrom(before), std::vector<std::string>{"Controller disconnected"});
    EXPECT_EQ(StatusText(frame, 1), "Controller disconnected");

    // Meanwhile the sliders were moved here; the unit's values win on reconnection.
    Probe().Slider(0)->SetValue(3);
    vp::ClearHistory(unit);
    vp::Replug(unit);
    ASSERT_TRUE(WaitForLastMessage(NAME + " connected", EVENT_DEADLINE_MS));
    EXPECT_EQ(StatusText(frame, 1), NAME + " connected");
    EXPECT_EQ(Probe().Slider(0)->GetValue(), STORED_PARAMETERS[0]);
    EXPECT_EQ(Probe().Sensor().parameters[0], STORED_PARAMETERS[0]);
    const std::vector<vp::Report> reports = ReportsWithoutPolls(unit);
    ASSERT_GE(reports.size(), 9u);
    EXPECT_EQ(std::vector<vp::Report>(reports.begin(), reports.begin() + 9), ExpectedReadBack());
    EXPECT_TRUE(PollTimerArmed());
}

TEST_F(ConnectionTest, PollWithoutReplyIsADisconnection)
{
    vp::SetRepliesDropped(unit, true);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", EVENT_DEADLINE_MS));
    EXPECT_EQ(StatusText(frame, 1), "Controller disconnected");
    EXPECT_EQ(Probe().Device(), nullptr);
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    EXPECT_TRUE(PollTimerArmed());
}

TEST_F(ConnectionTest, DisconnectionLeavesMakePermanentAsItWas)
{
    Probe().DragSlider(0, 100);
    ASSERT_TRUE(Probe().MakePermanentButton()->IsEnabled());
    vp::Unplug(unit);
    // The edit's upload, failing too, may be logged right after the disconnection.
    ASSERT_TRUE(RunEventLoopUntil(
        [&] {
            const std::vector<std::string> all = Messages();
            return std::find(all.begin(), all.end(), "Controller disconnected") != all.end();
        },
        EVENT_DEADLINE_MS));
    EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled());
}

TEST_F(ConnectionTest, DestroyingAConnectedWindowClosesTheUnit)
{
    ASSERT_EQ(vp::OpenHandles(unit), 1);
    DestroyFrame();
    EXPECT_EQ(vp::OpenHandles(unit), 0) << "the window left its device open";
}

// No unit at start-up; one is attached later.
class NoUnitAtStartTest : public ControllerTest {
protected:
    void AddUnits() override {}
};

TEST_F(NoUnitAtStartTest, WaitsQuietlyThenConnectsAndAdoptsTheUnitsSettings)
{
    EXPECT_EQ(Messages(), (std::vector<std::string>{WELCOME, Messages()[1], "Waiting for controller..."}));
    EXPECT_EQ(StatusText(frame, 1), "No controller detected");
    EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled());
    EXPECT_TRUE(PollTimerArmed());

    // An edit without a unit: the upload finds none, and the edit is not kept for later.
    Probe().DragSlider(0, 50);
    ASSERT_TRUE(WaitForLastMessage("Error communicating with controller: No controllers found", EVENT_DEADLINE_MS));
    // A retry that finds nothing changes neither log nor status, but recomputes the
    // curve from the sliders: a slider set without an event is picked up.
    Probe().Slider(1)->SetValue(40);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Probe().Sensor().parameters[1] == 40; }, EVENT_DEADLINE_MS));
    EXPECT_EQ(StatusText(frame, 1), "No controller detected");
    EXPECT_EQ(Messages().back(), "Error communicating with controller: No controllers found");

    unit = vp::AddUnit(std::wstring(L"Late pedal"));
    vp::SetPermanentConfig(unit, StoredConfig());
    vp::SetPedalPresent(unit, false);
    // The edits made while no unit was there give way to its stored settings, and that is said.
    ASSERT_TRUE(WaitForLastMessage("Settings stored in Late pedal replace the changes made while it was away",
                                   EVENT_DEADLINE_MS));
    EXPECT_EQ(Messages()[Messages().size() - 2], "Late pedal connected");
    EXPECT_EQ(StatusText(frame, 1), "Late pedal connected");
    EXPECT_FALSE(Probe().MakePermanentButton()->IsEnabled());
    EXPECT_EQ(Probe().Slider(0)->GetValue(), STORED_PARAMETERS[0]);
    // The curve was recomputed from the read-back sliders: no longer the default
    // straight line.
    EXPECT_EQ(Probe().Sensor().parameters[0], STORED_PARAMETERS[0]);
    int straight = 0;
    for (int k = 0; k < CURVE_POINTS; ++k)
        straight += Probe().Sensor().curveTable[k] == k;
    EXPECT_LT(straight, CURVE_POINTS / 2);
    RunEventLoopFor(300);
    EXPECT_EQ(ReportsWithoutPolls(unit), ExpectedReadBack()) << "connecting never uploads";
}

TEST_F(NoUnitAtStartTest, OpenFailureIsLoggedOnceWithAHintOnlyForPermission)
{
    const struct {
        int error;
        bool hint;
    } rows[] = {{EACCES, true}, {EPERM, true}, {EBUSY, false}, {ENXIO, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        vp::Reset();
        unit = vp::AddUnit();
        vp::SetOpenError(unit, row.error);
        const std::size_t before = Messages().size();
        EXPECT_FALSE(MainFrameProbe(frame).ConnectController());
        std::vector<std::string> expected{NAME + " could not be opened"};
        if (row.hint)
            expected.push_back(PermissionHint().utf8_string());
        EXPECT_EQ(MessagesFrom(before), expected);
        EXPECT_EQ(StatusText(frame, 1), NAME + " could not be opened");
        EXPECT_EQ(Probe().Device(), nullptr);
        EXPECT_EQ(Probe().PollTimer().GetInterval(), RETRY_INTERVAL_MS);
        // The same unit failing again is retried silently.
        EXPECT_FALSE(MainFrameProbe(frame).ConnectController());
        EXPECT_EQ(MessagesFrom(before), expected);
        // A unit in its place (another path) starts a streak of its own.
        vp::Reset();
        EXPECT_FALSE(MainFrameProbe(frame).ConnectController());
        EXPECT_EQ(StatusText(frame, 1), "No controller detected");
    }
}

// A unit that refuses to open for a long time: two lines in all, however long it lasts,
// and the log pane keeps its bound.
TEST_F(NoUnitAtStartTest, ALongRefusalIsToldWhenItStartsAndWhenItEnds)
{
    // Supervision's own attempt, should one be under way, ends first: it would count.
    Probe().WaitForUnit();
    unit = vp::AddUnit();
    vp::SetPermanentConfig(unit, StoredConfig());
    vp::SetOpenError(unit, EBUSY);
    const std::size_t before = Messages().size();
    constexpr int ATTEMPTS = 37;
    for (int attempt = 1; attempt < ATTEMPTS; ++attempt)
        EXPECT_FALSE(MainFrameProbe(frame).ConnectController());
    EXPECT_EQ(MessagesFrom(before), std::vector<std::string>{NAME + " could not be opened"});
    EXPECT_EQ(StatusText(frame, 1), NAME + " could not be opened");

    vp::SetOpenError(unit, 0);
    EXPECT_TRUE(MainFrameProbe(frame).ConnectController());
    EXPECT_EQ(MessagesFrom(before),
              (std::vector<std::string>{NAME + " could not be opened", NAME + " opened after 37 attempts",
                                        NAME + " connected"}));
    EXPECT_EQ(StatusText(frame, 1), NAME + " connected");
}

TEST_F(NoUnitAtStartTest, TheLogPaneKeepsTheNewestLines)
{
    for (int line = 1; line <= LOG_PANE_MAX_LINES + 150; ++line)
        wxLogMessage("line %d", line);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(LOG_PANE_MAX_LINES));
    EXPECT_EQ(messages.front(), "line 151");
    EXPECT_EQ(messages.back(), "line " + std::to_string(LOG_PANE_MAX_LINES + 150));
}

class OpenFailureAtStartTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        unit = vp::AddUnit();
        vp::SetOpenError(unit, EACCES);
    }
};

TEST_F(OpenFailureAtStartTest, LogsTheFailureThenWaits)
{
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::vector<std::string>(messages.begin() + 2, messages.end()),
              (std::vector<std::string>{NAME + " could not be opened",
                                        PermissionHint().utf8_string(),
                                        "Waiting for controller..."}));
    EXPECT_EQ(StatusText(frame, 1), NAME + " could not be opened");

    // The timer's attempts retry silently.
    RunEventLoopFor(1100);
    EXPECT_EQ(Messages(), messages);

    vp::SetOpenError(unit, 0);
    ASSERT_TRUE(WaitForLastMessage(NAME + " connected", EVENT_DEADLINE_MS));
    const std::vector<std::string> now = Messages();
    EXPECT_EQ(now[now.size() - 2].rfind(NAME + " opened after ", 0), 0u) << now[now.size() - 2];
}

class ReadBackFailureTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        ControllerTest::AddUnits();
        vp::SetRepliesDropped(unit, true);
    }
};

TEST_F(ReadBackFailureTest, ClosesTheUnitLogsOnceAndRetriesEverySecond)
{
    const std::string failure = "Error communicating with " + NAME + ": no reply within 100 ms";
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::vector<std::string>(messages.begin() + 2, messages.end()),
              (std::vector<std::string>{failure, "Waiting for controller..."}));
    EXPECT_EQ(StatusText(frame, 1), "No controller detected");
    EXPECT_EQ(Probe().Device(), nullptr);
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    // The sliders keep the defaults: the parameters were not read.
    EXPECT_EQ(Probe().Slider(0)->GetValue(), 127);

    // The next attempt, a second later, fails the same way without a word.
    const std::size_t reportsBefore = vp::History(unit).size();
    ASSERT_TRUE(RunEventLoopUntil([&] { return vp::History(unit).size() > reportsBefore; }, EVENT_DEADLINE_MS));
    RunEventLoopFor(200);
    EXPECT_EQ(Messages(), messages);

    vp::SetRepliesDropped(unit, false);
    ASSERT_TRUE(WaitForLastMessage(NAME + " connected", EVENT_DEADLINE_MS));
    const std::vector<std::string> now = Messages();
    EXPECT_EQ(now[now.size() - 2].rfind(NAME + " answered after ", 0), 0u) << now[now.size() - 2];
    EXPECT_EQ(Probe().Slider(0)->GetValue(), STORED_PARAMETERS[0]);
}

// Two units: the user chooses; Cancel is not asked again until the attached units change.
class TwoUnitsTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        first = vp::AddUnit(std::wstring(L"Left pedal"));
        unit = vp::AddUnit(std::wstring(L"Right pedal"));
        vp::SetPermanentConfig(unit, StoredConfig());
        OnNextModalDialog([this](wxDialog* dialog) {
            Inspect(dialog, shownFirst);
            dialog->EndModal(wxID_CANCEL);
        });
    }

    struct Shown {
        std::string title;
        std::vector<std::string> texts;
        std::vector<std::string> choices;
    };

    static void Inspect(wxDialog* dialog, Shown& shown)
    {
        shown.title = dialog->GetTitle().utf8_string();
        // dynamic_cast, not wxDynamicCast: the toolkit's macro downcasts before it checks.
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                shown.texts.push_back(text->GetLabel().utf8_string());
            if (auto* list = dynamic_cast<wxListBox*>(child))
                for (unsigned i = 0; i < list->GetCount(); ++i)
                    shown.choices.push_back(list->GetString(i).utf8_string());
        }
    }

    // Picks entry `index` in the next choice dialog.
    void PickInNextDialog(int index, Shown* shown = nullptr)
    {
        OnNextModalDialog([index, shown](wxDialog* dialog) {
            if (shown)
                Inspect(dialog, *shown);
            auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
            ASSERT_NE(choice, nullptr);
            choice->SetSelection(index);
            dialog->EndModal(wxID_OK);
        });
    }

    int first = -1;
    Shown shownFirst;
};

TEST_F(TwoUnitsTest, CancelIsNotAskedAgainUntilTheUnitsChangeAndTheChoiceIsRemembered)
{
    EXPECT_EQ(shownFirst.title, "Select controller");
    EXPECT_EQ(shownFirst.texts, std::vector<std::string>{"Please select your controller from the list"});
    EXPECT_EQ(shownFirst.choices, (std::vector<std::string>{"Left pedal", "Right pedal"}));
    EXPECT_EQ(Messages().back(), "Waiting for controller...");
    EXPECT_EQ(Probe().Device(), nullptr);
    {
        AnswerEveryDialog dialogs;
        RunEventLoopFor(2200);
        EXPECT_EQ(dialogs.Shown(), 0) << "asked again about the same units";
        EXPECT_TRUE(PollTimerArmed());
    }

    // A third unit: the set changed, so the question comes back; the user picks the right one.
    const int third = vp::AddUnit(std::wstring(L"Spare pedal"));
    vp::SetPedalPresent(third, false);
    Shown shown;
    PickInNextDialog(1, &shown);
    ASSERT_TRUE(WaitForLastMessage("Right pedal connected", EVENT_DEADLINE_MS));
    EXPECT_EQ(shown.choices, (std::vector<std::string>{"Left pedal", "Right pedal", "Spare pedal"}));
    EXPECT_EQ(vp::OpenHandles(unit), 1);
    EXPECT_EQ(vp::OpenHandles(first), 0);
    EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), STORED_PARAMETERS[PARAM_BENDING]);

    // Remembered by serial number, also in the configuration file.
    EXPECT_EQ(Probe().Config().Read(LAST_UNIT_KEY, wxString()).utf8_string(),
              "serial:" + UnitSession::Enumerate()[static_cast<std::size_t>(unit)].serial);
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", EVENT_DEADLINE_MS));
    vp::Replug(unit);
    {
        AnswerEveryDialog dialogs;
        ASSERT_TRUE(WaitForLastMessage("Right pedal connected", EVENT_DEADLINE_MS));
        EXPECT_EQ(dialogs.Shown(), 0) << "the remembered unit was asked about";
    }

    // Switching is the Pedal menu's business.
    PickInNextDialog(0);
    Probe().Command(wxEVT_MENU, ID_CHOOSE_UNIT);
    EXPECT_EQ(Messages().back(), "Left pedal connected");
    EXPECT_EQ(vp::OpenHandles(first), 1);
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    EXPECT_TRUE(PollTimerArmed());
}

// Closing the choice leaves no unit connected, but two are attached, and the status says so:
// at start-up, and from Pedal > Choose unit... while none is connected.
TEST_F(TwoUnitsTest, TheStatusAfterNoChoiceNamesTheUnitsAttached)
{
    ASSERT_EQ(Probe().Device(), nullptr);
    EXPECT_EQ(StatusText(frame, 1), "2 controllers attached; none chosen");

    const int third = vp::AddUnit(std::wstring(L"Spare pedal"));
    vp::SetPedalPresent(third, false);
    bool asked = false;
    OnNextModalDialog([&asked](wxDialog* dialog) {
        asked = true;
        dialog->EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(RunEventLoopUntil([&] { return asked; }, EVENT_DEADLINE_MS));
    EXPECT_EQ(StatusText(frame, 1), "3 controllers attached; none chosen");

    frame->SetStatusText("", 1);
    asked = false;
    OnNextModalDialog([&asked](wxDialog* dialog) {
        asked = true;
        dialog->EndModal(wxID_CANCEL);
    });
    Probe().Command(wxEVT_MENU, ID_CHOOSE_UNIT);
    ASSERT_TRUE(RunEventLoopUntil([&] { return asked; }, EVENT_DEADLINE_MS));
    EXPECT_EQ(StatusText(frame, 1), "3 controllers attached; none chosen");
    EXPECT_EQ(Probe().Device(), nullptr);
}

// Two units that cannot be opened (the usual case without the udev rule): one question,
// not one a second.
TEST_F(TwoUnitsTest, AChosenUnitThatCannotBeOpenedIsNotAskedAboutEverySecond)
{
    vp::SetOpenError(first, EACCES);
    vp::SetOpenError(unit, EACCES);
    PickInNextDialog(0);
    Probe().Command(wxEVT_MENU, ID_CHOOSE_UNIT);
    EXPECT_EQ(Messages().back(), PermissionHint().utf8_string());
    // Forget the remembered choice, so that supervision would have to ask.
    Probe().Config().DeleteEntry(LAST_UNIT_KEY);
    AnswerEveryDialog dialogs;
    RunEventLoopFor(2200);
    EXPECT_EQ(dialogs.Shown(), 0);
}

// Units that read alike carry their serial numbers.
class AlikeUnitsTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        for (int u = 0; u < 2; ++u)
            vp::SetPedalPresent(vp::AddUnit(), false);
        OnNextModalDialog([this](wxDialog* dialog) {
            for (wxWindow* child : dialog->GetChildren())
                if (auto* list = dynamic_cast<wxListBox*>(child))
                    for (unsigned i = 0; i < list->GetCount(); ++i)
                        choices.push_back(list->GetString(i).utf8_string());
            dialog->EndModal(wxID_CANCEL);
        });
    }
    std::vector<std::string> choices;
};

TEST_F(AlikeUnitsTest, EntriesCarryTheSerialNumber)
{
    const std::vector<UnitInfo> units = UnitSession::Enumerate();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(choices, (std::vector<std::string>{NAME + " (serial " + units[0].serial + ")",
                                                 NAME + " (serial " + units[1].serial + ")"}));
}

class NamelessUnitTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        unit = vp::AddUnit(std::nullopt);
        vp::SetPedalPresent(unit, false);
    }
};

TEST_F(NamelessUnitTest, MessagesBeginWithTheBareText)
{
    EXPECT_EQ(Messages().back(), " connected");
    EXPECT_EQ(StatusText(frame, 1), " connected");

    vp::Reset();
    unit = vp::AddUnit(std::nullopt);
    vp::SetOpenError(unit, EBUSY);
    EXPECT_FALSE(MainFrameProbe(frame).ConnectController());
    EXPECT_EQ(Messages().back(), " could not be opened");
}

class OddNameTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        unit = vp::AddUnit(std::wstring(L"Pedal %s %d %% \u00e9t\u00e9"));
        vp::SetPedalPresent(unit, false);
    }
};

TEST_F(OddNameTest, ProductNameIsShownLiterally)
{
    EXPECT_EQ(Messages().back(), "Pedal %s %d %% \u00e9t\u00e9 connected");
    EXPECT_EQ(StatusText(frame, 1), "Pedal %s %d %% \u00e9t\u00e9 connected");
}

TEST_F(ConnectionTest, TrackTimerClearsTheMarker)
{
    XYPlot* plot = Probe().Plot();
    plot->SetMarker(10, 0.5f, 0);
    ASSERT_TRUE(plot->IsMarkerShown(0));
    Probe().TrackTimer().StartOnce(20);
    EXPECT_TRUE(RunEventLoopUntil([&] { return !plot->IsMarkerShown(0); }, EVENT_DEADLINE_MS));
}

}  // namespace
