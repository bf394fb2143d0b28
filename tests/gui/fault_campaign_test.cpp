// The fault campaign: the real window against a virtual unit that fails in every way it
// can, at every exchange of the read-back and of a full upload, at every stage of the
// conversation, with random replies and with units coming and going. Each case must end
// in its one log line, leave the window responsive with supervision still running, and
// after a replug give a working connection with a fresh read-back.
//
// Timers are driven the way the toolkit drives them: a one-shot that "runs out now" is
// stopped and notified, exactly what happens when its time is up; only the wait is
// skipped, so the few hundred cases take seconds instead of a second each.
#include <cerrno>
#include <functional>
#include <memory>
#include <random>

#include <wx/choicdlg.h>
#include <wx/listbox.h>

#include "core/unit/commands.h"
#include "controller_fixture.h"
#include "core/unit/supervision_timing.h"
#include "core/curve/tracking.h"
#include "ui/frame/frame_tables.h"
#include "ui/unit/unit_log_lines.h"

using namespace midi_pedal;

namespace {

const std::string NAME = "Brannick MIDI Pedal";
const std::string UNPLUGGED_READ = "hid_read_timeout: unexpected poll error (device disconnected)";
const std::string UPLOAD_FAILED = "Error communicating with controller: ";
const std::string READ_BACK_FAILED = "Error communicating with " + NAME + ": ";

// The read-back is 8 parameter reads and the MIDI settings.
constexpr int READ_BACK_EXCHANGES = PARAMETER_COUNT + 1;

// What a one-shot timer does when its time is up: it stops, then notifies its owner. The
// exchanges it starts run on the unit worker: their results are waited for.
void RunOut(wxTimer& timer)
{
    timer.Stop();
    timer.Notify();
    if (auto* supervisor = dynamic_cast<UnitSupervisor*>(timer.GetOwner()))
        supervisor->WaitForResults();
}

// Puts a unit back to answering normally.
void ClearFaults(int unit)
{
    vp::UnplugAtExchange(unit, 0);
    vp::DropReplyAtExchange(unit, 0);
    vp::SetRepliesDropped(unit, false);
    vp::SetReplyContent(unit, std::nullopt);
    vp::SetReplyLength(unit, 8);
    vp::SetWriteResult(unit, 9);
    vp::SetOpenError(unit, 0);
    vp::SetErrorText(unit, vp::ErrorText::Natural);
}

// What the window is doing when the fault strikes.
enum class Operation {
    ReadBack,       // a connection attempt: open, read-back
    Poll,           // a poll while connected
    Upload,         // the upload after an edit
    MakePermanent,  // the "Make permanent" button
};

struct FaultCase {
    std::string name;
    Operation operation;
    std::function<void(int unit)> inject;
    std::vector<std::string> messages;  // logged by the operation, in order
    bool staysConnected;
    int reportsWritten;  // reports the unit received during the operation
};

class FaultCampaignTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_NE(Probe().Device(), nullptr) << "the window starts connected";
    }

    // The window is responsive: supervision is armed and a posted event is answered.
    void ExpectNeverFrozen()
    {
        Probe().WaitForUnit();
        EXPECT_TRUE(Probe().PollTimer().IsRunning()) << "the poll timer is no longer armed";
        auto answered = std::make_shared<bool>(false);
        frame->CallAfter([answered] { *answered = true; });
        EXPECT_TRUE(RunEventLoopUntil([answered] { return *answered; }, 1500))
            << "the event loop did not answer a posted event within 1.5 s";
        // A poll the running loop may have started is done before the next step.
        Probe().WaitForUnit();
    }

    // Connected → the unit goes → the next poll notices.
    void Disconnect()
    {
        ASSERT_NE(Probe().Device(), nullptr);
        vp::Unplug(unit);
        RunOut(Probe().PollTimer());
        ASSERT_EQ(Messages().back(), "Controller disconnected");
        ASSERT_EQ(Probe().Device(), nullptr);
    }

    // Disconnected, the unit is plugged back in, and the next attempt connects: its stored
    // settings are read back afresh and replace what the window shows.
    void ReconnectWithFreshReadBack()
    {
        ASSERT_EQ(Probe().Device(), nullptr);
        ASSERT_EQ(vp::OpenHandles(unit), 0) << "a dead handle was left open";
        ClearFaults(unit);
        // A store command whose reply was lost may still have stored the edit.
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::Replug(unit);
        vp::ClearHistory(unit);
        Probe().Slider(0)->SetValue(3);
        Probe().Sensor().midiChannel = 2;

        const std::size_t mark = Messages().size();
        RunOut(Probe().PollTimer());
        // A failure that lasted is told once more when it ends; values of the user's own
        // that the read-back replaces are said to be replaced.
        std::vector<std::string> expected = streakEnd;
        expected.push_back(NAME + " connected");
        if (keptRunning)
            // A reply lost with the unit still attached: it did not restart, and is sent what
            // the window shows instead of showing what it stores.
            expected.push_back(NAME + " did not answer for a moment but stayed attached: the settings the window "
                                      "shows were sent to it again");
        else if (ownValuesReplaced)
            expected.push_back("Settings stored in " + NAME + " replace the changes made while it was away");
        streakEnd.clear();
        // Sent again rather than replaced, values of the window's own stay its own.
        if (!keptRunning)
            ownValuesReplaced = false;
        ASSERT_EQ(MessagesFrom(mark), expected);
        EXPECT_EQ(StatusText(frame, 1), NAME + " connected");
        if (std::exchange(keptRunning, false)) {
            Probe().WaitForUnit();
            const std::vector<vp::Report> sent = ReportsWithoutPolls(unit);
            ASSERT_GE(sent.size(), ExpectedReadBack().size());
            EXPECT_EQ(std::vector<vp::Report>(sent.begin(), sent.begin() + static_cast<long>(ExpectedReadBack().size())),
                      ExpectedReadBack());
            EXPECT_EQ(sent.size(), ExpectedReadBack().size() + UPLOAD_REPORTS_PER_SENSOR) << "not sent again whole";
            EXPECT_EQ(Probe().Slider(0)->GetValue(), 3);
            EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[0], 3);
            EXPECT_EQ(Probe().Sensor().midiChannel, 2);
        } else {
            EXPECT_EQ(ReportsWithoutPolls(unit), ExpectedReadBack());
            EXPECT_EQ(Probe().Slider(0)->GetValue(), STORED_PARAMETERS[0]);
            EXPECT_EQ(Probe().Sensor().parameters[0], STORED_PARAMETERS[0]);
            EXPECT_EQ(Probe().Sensor().midiChannel, STORED_CHANNEL);
        }
        EXPECT_EQ(Probe().PollTimer().GetInterval(), POLL_INTERVAL_MS);
        ExpectNeverFrozen();
        // And it works: the next poll is answered and nothing is logged.
        RunOut(Probe().PollTimer());
        EXPECT_NE(Probe().Device(), nullptr);
        EXPECT_EQ(Messages().size(), mark + expected.size());
    }

    // Brings the window to the state the operation starts from, injects the fault, runs
    // the operation and checks what it logged; then recovers through a replug.
    void Run(const FaultCase& c)
    {
        SCOPED_TRACE(c.name);
        if (c.operation == Operation::ReadBack) {
            // A unit present but not yet connected: the next attempt connects.
            Disconnect();
            vp::Replug(unit);
        }
        ASSERT_EQ(Probe().Device() != nullptr, c.operation != Operation::ReadBack);

        vp::ClearHistory(unit);
        const std::size_t mark = Messages().size();
        switch (c.operation) {
        case Operation::ReadBack:  // the poll timer's connection attempt
            c.inject(unit);
            RunOut(Probe().PollTimer());
            break;
        case Operation::Poll:
            c.inject(unit);
            RunOut(Probe().PollTimer());
            keptRunning = !c.staysConnected && vp::IsPlugged(unit);
            break;
        case Operation::Upload:
            Probe().DragSlider(PARAM_BENDING, ++edits % 2 == 0 ? 60 : 190);
            ownValuesReplaced = true;
            ASSERT_TRUE(Probe().UploadTimer().IsRunning());
            c.inject(unit);
            RunOut(Probe().UploadTimer());
            break;
        case Operation::MakePermanent:
            // An edit that reached the unit whole: the store command comes next.
            Probe().DragSlider(PARAM_BENDING, ++edits % 2 == 0 ? 60 : 190);
            ownValuesReplaced = true;
            RunOut(Probe().UploadTimer());
            vp::ClearHistory(unit);
            c.inject(unit);
            Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
            EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled()) << "a failed make-permanent keeps the button";
            break;
        }

        EXPECT_EQ(MessagesFrom(mark), c.messages);
        EXPECT_EQ(vp::History(unit).size(), static_cast<std::size_t>(c.reportsWritten));
        if (c.operation == Operation::ReadBack && !c.staysConnected) {
            const bool openFailed = c.reportsWritten == 0;
            streakEnd = {NAME + (openFailed ? " opened" : " answered") + " after 2 attempts"};
        }
        EXPECT_EQ(Probe().Device() != nullptr, c.staysConnected);
        if (!c.staysConnected) {
            EXPECT_EQ(vp::OpenHandles(unit), 0);
            EXPECT_EQ(Probe().PollTimer().GetInterval(), RETRY_INTERVAL_MS);
        }
        ExpectNeverFrozen();
        // A poll may have met the lasting fault meanwhile (a slow machine polls more often
        // within the same time): the unit lost a reply but stayed attached.
        if (c.operation != Operation::ReadBack && !Probe().Device() && vp::IsPlugged(unit))
            keptRunning = true;

        if (Probe().Device()) {
            Disconnect();
            ExpectNeverFrozen();
        }
        ReconnectWithFreshReadBack();
    }

    int edits = 0;
    std::vector<std::string> streakEnd;  // what the reconnection tells of the failure before it
    bool ownValuesReplaced = false;      // the window had values of its own when the unit went
    bool keptRunning = false;            // the unit lost a poll's reply but stayed attached
};

TEST_F(FaultCampaignTest, UnplugAtEveryExchangeOfTheReadBack)
{
    for (int n = 1; n <= READ_BACK_EXCHANGES; ++n) {
        FaultCase c{"read-back, unplugged at exchange " + std::to_string(n), Operation::ReadBack,
                    [n](int u) { vp::UnplugAtExchange(u, n); }, {READ_BACK_FAILED + UNPLUGGED_READ}, false, n};
        if (n == READ_BACK_EXCHANGES) {
            // A lost MIDI settings reply is not a failure of the connection; the next poll
            // finds the unit gone.
            c.messages = {NAME + " connected"};
            c.staysConnected = true;
        }
        Run(c);
        if (HasFatalFailure())
            return;
    }
}

// Every position is covered against the session (tests/session); here the first, a middle
// and the last exchange, end to end through the window.
TEST_F(FaultCampaignTest, UnplugDuringAFullUpload)
{
    for (int n : {1, UPLOAD_REPORTS_PER_SENSOR / 2, UPLOAD_REPORTS_PER_SENSOR}) {
        Run({"upload, unplugged at exchange " + std::to_string(n), Operation::Upload,
             [n](int u) { vp::UnplugAtExchange(u, n); }, {UPLOAD_FAILED + UNPLUGGED_READ}, true, n});
        if (HasFatalFailure())
            return;
    }
}

// Replies that never come, short replies and refused writes at every stage of the
// conversation, and opens that fail.
TEST_F(FaultCampaignTest, EveryFailureAtEveryStageEndsInItsLogLine)
{
    const std::string rawTimeout = "no reply within 100 ms";
    const std::string controlTimeout = "no reply within 1000 ms";
    const std::string shortReply = "short reply from controller";
    auto dropAt = [](int n) { return [n](int u) { vp::DropReplyAtExchange(u, n); }; };

    std::vector<FaultCase> cases;
    for (int j = 1; j <= PARAMETER_COUNT; ++j)
        cases.push_back({"no reply to ReadParameter " + std::to_string(j - 1), Operation::ReadBack, dropAt(j),
                         {READ_BACK_FAILED + rawTimeout}, false, j});
    cases.push_back({"no reply to ReadMidiSettings", Operation::ReadBack, dropAt(READ_BACK_EXCHANGES),
                     {NAME + " connected"}, true, READ_BACK_EXCHANGES});
    cases.push_back({"no reply to a poll", Operation::Poll, dropAt(1), {"Controller disconnected"}, false, 1});
    // The upload's stages: its first control change, the curve, its last control change
    // (the jack wiring), and the first and last parameter writes.
    for (int n : {1, 3, UPLOAD_CONTROL_CHANGES})
        cases.push_back({"no reply to upload control change " + std::to_string(n), Operation::Upload, dropAt(n),
                         {UPLOAD_FAILED + controlTimeout}, true, n});
    for (int n : {UPLOAD_CONTROL_CHANGES + 1, UPLOAD_REPORTS_PER_SENSOR})
        cases.push_back({"no reply to upload parameter write " + std::to_string(n), Operation::Upload, dropAt(n),
                         {UPLOAD_FAILED + rawTimeout}, true, n});
    cases.push_back({"no reply to make-permanent", Operation::MakePermanent, dropAt(1),
                     {UPLOAD_FAILED + controlTimeout}, true, 1});

    for (int length = 1; length < 8; ++length) {
        auto cut = [length](int u) { vp::SetReplyLength(u, length); };
        const std::string bytes = " (" + std::to_string(length) + " bytes)";
        cases.push_back({"short read-back reply" + bytes, Operation::ReadBack, cut, {READ_BACK_FAILED + shortReply},
                         false, 1});
        cases.push_back({"short poll reply" + bytes, Operation::Poll, cut, {"Controller disconnected"}, false, 1});
        cases.push_back({"short upload reply" + bytes, Operation::Upload, cut, {UPLOAD_FAILED + shortReply}, true, 1});
        cases.push_back({"short make-permanent reply" + bytes, Operation::MakePermanent, cut,
                         {UPLOAD_FAILED + shortReply}, true, 1});
    }

    auto writeFails = [](int u) { vp::SetWriteResult(u, -1); };
    cases.push_back({"write error in the read-back", Operation::ReadBack, writeFails,
                     {READ_BACK_FAILED + "Input/output error"}, false, 1});
    cases.push_back({"write error in a poll", Operation::Poll, writeFails, {"Controller disconnected"}, false, 1});
    cases.push_back({"write error in the upload", Operation::Upload, writeFails,
                     {UPLOAD_FAILED + "Input/output error"}, true, 1});

    cases.push_back({"open fails", Operation::ReadBack, [](int u) { vp::SetOpenError(u, EIO); },
                     {NAME + " could not be opened"}, false, 0});
    cases.push_back({"open refused", Operation::ReadBack, [](int u) { vp::SetOpenError(u, EACCES); },
                     {NAME + " could not be opened", PermissionHint().utf8_string()}, false, 0});

    for (const FaultCase& c : cases) {
        Run(c);
        if (HasFatalFailure())
            return;
    }
}

// A random reply: mostly noise, but often shaped like the answer to a parameter read or
// carrying a known message code, so that the decoding's every branch is reached.
vp::Reply RandomReply(std::mt19937& random)
{
    std::uniform_int_distribution<int> byte(0, 255);
    vp::Reply reply{};
    for (uint8_t& b : reply)
        b = static_cast<uint8_t>(byte(random));
    if (byte(random) < 128) {
        reply[0] = CMD_READ_PARAMETER;
        reply[1] = 0;
        reply[2] = static_cast<uint8_t>(byte(random) % (PARAMETER_COUNT + 1));
    }
    if (byte(random) < 128)
        reply[4] = MESSAGE_CODES[static_cast<std::size_t>(byte(random)) % MESSAGE_CODES.size()];
    return reply;
}

// Random reply bytes for every command kind: the read-back takes what it is given where it
// can be the answer (within what the controls can show), the poll places the marker for any
// flagged reading, and the upload, whose replies are not looked at, succeeds; make-permanent
// never says the noise stored the settings.
TEST_F(FaultCampaignTest, RandomRepliesToEveryCommandKind)
{
    std::mt19937 random(20110);
    constexpr int ROUNDS = 40;
    constexpr int POLLS_PER_ROUND = 10;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A fresh unit each round: a make-permanent of the previous round stored its noise.
        Disconnect();
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::Replug(unit);

        // The read-back (ReadParameter and ReadMidiSettings). Every reply is the same: random
        // bytes shaped as a ReadParameter reply of this sensor (one that does not echo the
        // command and sensor cannot be the answer, and is waited past). The MIDI settings
        // request cannot take it for its answer: that loss is tolerated on connection.
        vp::Reply readBack = RandomReply(random);
        readBack[0] = CMD_READ_PARAMETER;
        readBack[1] = 0;
        vp::SetReplyContent(unit, readBack);
        const std::size_t mark = Messages().size();
        const SensorSettings edited = Probe().Sensor();
        RunOut(Probe().PollTimer());
        // From the second round on, the window shows the previous round's edit.
        std::vector<std::string> connectLines{NAME + " connected"};
        if (round > 0 && !SameStoredFields(edited, Probe().Sensor()))
            connectLines.push_back("Settings stored in " + NAME + " replace the changes made while it was away");
        // A stored value no slider offers is said.
        if (readBack[2] < PARAMETER_COUNT && readBack[3] > PARAMETER_MAX)
            connectLines.push_back(NAME + " stores " + PARAMETER_LABELS[readBack[2]] + " " +
                                   std::to_string(readBack[3]) + ", outside 0.." + std::to_string(PARAMETER_MAX));
        ASSERT_EQ(MessagesFrom(mark), connectLines);
        const SensorSettings& record = Probe().Sensor();
        for (int j = 0; j < PARAMETER_COUNT; ++j) {
            const bool echoed = readBack[0] == CMD_READ_PARAMETER && readBack[1] == 0 && readBack[2] == j;
            // A value beyond the slider's range shows as the range's end, and the slider is
            // the source of the parameter from then on.
            const int expected = std::min<int>(echoed ? readBack[3] : DEFAULT_SENSITIVITY[j], PARAMETER_MAX);
            EXPECT_EQ(Probe().Slider(j)->GetValue(), expected) << "parameter " << j;
            EXPECT_EQ(record.parameters[j], expected) << "parameter " << j;
        }
        EXPECT_EQ(record.midiChannel, edited.midiChannel);
        EXPECT_EQ(record.midiCC, edited.midiCC);
        EXPECT_EQ(record.extraSetting, edited.extraSetting);
        EXPECT_EQ(record.midiMessage, edited.midiMessage);
        EXPECT_EQ(record.jackPolarity, edited.jackPolarity);

        // Polls.
        XYPlot* plot = Probe().Plot();
        for (int p = 0; p < POLLS_PER_ROUND; ++p) {
            const vp::Reply reading = RandomReply(random);
            vp::SetReplyContent(unit, reading);
            plot->ClearMarker(0);
            Probe().TrackTimer().Stop();
            RunOut(Probe().PollTimer());
            ASSERT_NE(Probe().Device(), nullptr);
            const bool flagged = reading[POLL_FLAG_OFFSET] != 0;
            EXPECT_EQ(plot->IsMarkerShown(0), flagged) << "poll " << p;
            EXPECT_EQ(Probe().TrackTimer().IsRunning(), flagged) << "poll " << p;
            if (flagged) {
                EXPECT_EQ(Probe().TrackTimer().GetInterval(), PlaceMarker(record.curveTable, reading[0]).timeoutMs);
            }
        }

        // Control changes and parameter writes, then make-permanent.
        vp::SetReplyContent(unit, RandomReply(random));
        vp::ClearHistory(unit);
        Probe().DragSlider(PARAM_SYMMETRY, round * 6);
        RunOut(Probe().UploadTimer());
        EXPECT_EQ(vp::History(unit).size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
        // The store command's reply is not looked at, but the stored settings are read
        // back to check them: a unit answering noise is never said to have stored them.
        vp::SetReplyContent(unit, RandomReply(random));
        Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
        const std::vector<std::string> logged = MessagesFrom(mark);
        ASSERT_EQ(logged.size(), connectLines.size() + 1);
        EXPECT_TRUE(logged.back().rfind("Stored settings differ: ", 0) == 0 ||
                    logged.back().rfind("Error communicating with controller: ", 0) == 0)
            << logged.back();
        EXPECT_TRUE(Probe().MakePermanentButton()->IsEnabled());
        ExpectNeverFrozen();
        if (HasFatalFailure())
            return;
    }
    vp::SetReplyContent(unit, std::nullopt);
    Disconnect();
    vp::SetPermanentConfig(unit, StoredConfig());
    ownValuesReplaced = true;  // the last round's edit
    ReconnectWithFreshReadBack();
}

// Several units appearing and disappearing, with the choice dialog when more than one is
// there, and a unit that vanishes while the user chooses it.
class UnitsComingAndGoingTest : public FaultCampaignTest {
protected:
    // Picks the entry with this name in the next choice dialog; `before` runs first.
    void ChooseInNextDialog(const std::string& name, std::function<void()> before = {})
    {
        OnNextModalDialog([name, before](wxDialog* dialog) {
            if (before)
                before();
            auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
            ASSERT_NE(choice, nullptr);
            wxArrayString names;
            for (wxWindow* child : choice->GetChildren())
                if (auto* list = dynamic_cast<wxListBox*>(child))
                    names = list->GetStrings();
            const int index = names.Index(wxString::FromUTF8(name));
            ASSERT_NE(index, wxNOT_FOUND) << name;
            choice->SetSelection(index);
            dialog->EndModal(wxID_OK);
        });
    }

    // One supervision step: the poll timer runs out, with what it logs.
    void Step(const std::string& what, const std::vector<std::string>& expected)
    {
        SCOPED_TRACE(what);
        const std::size_t mark = Messages().size();
        RunOut(Probe().PollTimer());
        EXPECT_EQ(MessagesFrom(mark), expected);
        ExpectNeverFrozen();
    }
};

TEST_F(UnitsComingAndGoingTest, SupervisionFollowsUnitsAsTheyComeAndGo)
{
    const int left = vp::AddUnit(std::wstring(L"Left pedal"));
    const int right = vp::AddUnit(std::wstring(L"Right pedal"));
    for (int u : {left, right})
        vp::SetPedalPresent(u, false);

    // Others appearing while connected change nothing.
    Step("two more units appear while connected", {});
    EXPECT_EQ(vp::OpenHandles(unit), 1);

    vp::Unplug(unit);
    Step("the connected unit goes", {"Controller disconnected"});
    ChooseInNextDialog("Right pedal");
    Step("two remain: the user chooses", {"Right pedal connected"});
    EXPECT_EQ(vp::OpenHandles(right), 1);

    vp::Unplug(left);
    Step("the other one goes", {});
    vp::Unplug(right);
    Step("the chosen one goes", {"Controller disconnected"});
    Step("none left", {});
    Step("still none", {});
    EXPECT_EQ(StatusText(frame, 1), "Controller disconnected");

    vp::Replug(left);
    Step("one comes back: no question", {"Left pedal connected"});
    vp::Replug(unit);
    vp::Replug(right);
    Step("the others come back while connected", {});
    EXPECT_EQ(vp::OpenHandles(left), 1);

    // The unit the user chose is taken again without asking, among several.
    vp::Unplug(left);
    Step("the connected one goes again", {"Controller disconnected"});
    Step("the unit chosen before is back: no question", {"Right pedal connected"});
    EXPECT_EQ(vp::OpenHandles(right), 1);

    // The user picks another unit from the Pedal menu, and it is pulled out before the
    // dialog closes.
    ChooseInNextDialog(NAME, [this] { vp::Unplug(unit); });
    std::size_t mark = Messages().size();
    Probe().Command(wxEVT_MENU, ID_CHOOSE_UNIT);
    EXPECT_EQ(MessagesFrom(mark), std::vector<std::string>{NAME + " could not be opened"});
    EXPECT_EQ(Probe().Device(), nullptr);
    EXPECT_EQ(vp::OpenHandles(right), 0);
    Step("the last one left connects", {"Right pedal connected"});
    EXPECT_EQ(vp::OpenHandles(right), 1);
    EXPECT_EQ(vp::OpenHandles(left) + vp::OpenHandles(unit), 0);

    // Everything goes at once and the fixture's unit, the one chosen last, comes back alone.
    vp::Unplug(right);
    Step("all gone", {"Controller disconnected"});
    ReconnectWithFreshReadBack();
}

}  // namespace
