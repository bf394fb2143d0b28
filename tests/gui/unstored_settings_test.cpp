// What the unit runs against what it stores: the status bar says when they differ, and
// closing or choosing another unit asks before the window lets go of such a unit. Each
// answer's effect is read from the virtual unit's current and permanent settings.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wx/choicdlg.h>
#include <wx/modalhook.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statusbr.h>

#include "core/unit/setting_names.h"
#include "controller_fixture.h"
#include "ui/frame/ids.h"
#include "ui/settings/settings.h"
#include "ui/dialogs/unstored_settings_dialog.h"

using namespace midi_pedal;

namespace {

// Each test drives the main frame through the event loop: it edits the bending parameter, closes
// or switches units, and answers the dialogs that come up from code. A chain of fixtures carries
// the shared steps, with UnstoredSettingsTest at its base, CloseWithUnstoredTest running one close
// per possible answer, and ChooseWithUnstoredTest starting with two units on offer. Dialog answers
// must be set up before the command that opens the dialog. Uploads, stores and the closing of the
// window finish later in the event loop, so the tests wait for a message, a status text or a unit
// value before they check the outcome.
constexpr int STORED_STATUS_FIELD = 2;
// Must differ from the bending the unit stores at the start, or an edit to it would leave nothing
// unstored; the close test asserts this.
constexpr int EDITED_BENDING = 30;

class UnstoredSettingsTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_TRUE(Probe().Supervisor().Connected());
    }

    std::string StoredStatus() const
    {
        wxStatusBar* status = frame->GetStatusBar();
        // A bar with too few fields reads as empty text, the same as a field with nothing in it,
        // and StatusText is then not called for a field that does not exist.
        return status->GetFieldsCount() > STORED_STATUS_FIELD ? StatusText(frame, STORED_STATUS_FIELD) : "";
    }

    bool WaitForStoredStatus(const std::string& text)
    {
        return RunEventLoopUntil([&] { return StoredStatus() == text; }, EVENT_DEADLINE_MS);
    }

    // An edit the unit runs once its upload went out.
    void EditAndUpload()
    {
        Probe().DragSlider(PARAM_BENDING, EDITED_BENDING);
        // Waiting for the unit's current settings to hold 30 means that later steps begin with the
        // edit already running in the unit but not in its permanent settings.
        ASSERT_TRUE(RunEventLoopUntil(
            [&] { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING] == EDITED_BENDING; },
            EVENT_DEADLINE_MS));
    }

    int RunningBending() const { return vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING]; }
    int StoredBending() const { return vp::PermanentConfig(unit).sensors[0].parameters[PARAM_BENDING]; }

    // Closes as the user does (File > Exit, the close box); true once the window is gone.
    bool CloseAndWaitUntilGone()
    {
        // Shared with the handler, which stays bound to the frame when the close is cancelled and
        // so can outlive this call; a reference to a local would dangle.
        auto gone = std::make_shared<bool>(false);
        frame->Bind(wxEVT_DESTROY, [gone, closing = frame](wxWindowDestroyEvent& event) {
            // Destroy events of child windows propagate up to the frame as well, so only the one
            // sent for the frame itself counts.
            if (event.GetEventObject() == closing)
                *gone = true;
            event.Skip();
        });
        Probe().Command(wxEVT_MENU, wxID_EXIT);
        // On a timeout the frame still exists and the member keeps pointing to it, so the test can
        // go on using it.
        if (!RunEventLoopUntil([gone] { return *gone; }, EVENT_DEADLINE_MS))
            return false;
        frame = nullptr;  // destroyed by the toolkit, not by the fixture
        return true;
    }
};

TEST_F(UnstoredSettingsTest, TheStatusBarSaysWhileTheUnitRunsWhatItDoesNotStore)
{
    // Waiting for an empty text would succeed at once, before a late notice had its chance to
    // appear; running the loop for a while first gives it that chance.
    RunEventLoopFor(100);
    EXPECT_EQ(StoredStatus(), "") << "right after the read-back the unit runs what it stores";

    EditAndUpload();
    EXPECT_TRUE(WaitForStoredStatus("Not stored in the unit"));

    Probe().Command(wxEVT_MENU, wxID_UNDO);  // back at what the unit stores
    EXPECT_TRUE(WaitForStoredStatus(""));
    Probe().Command(wxEVT_MENU, wxID_REDO);
    EXPECT_TRUE(WaitForStoredStatus("Not stored in the unit"));

    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    ASSERT_TRUE(WaitForLastMessage("Permanent changes successful", EVENT_DEADLINE_MS));
    EXPECT_TRUE(WaitForStoredStatus(""));
    EXPECT_EQ(StoredBending(), EDITED_BENDING);

    // Without a unit there is nothing it could run.
    Probe().DragSlider(PARAM_BENDING, EDITED_BENDING + 10);
    // The notice has to be seen before the unit is unplugged. The field was empty after the store,
    // so finding it empty at the end would otherwise prove nothing.
    EXPECT_TRUE(WaitForStoredStatus("Not stored in the unit"));
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", EVENT_DEADLINE_MS));
    EXPECT_TRUE(WaitForStoredStatus(""));
}

struct CloseCase {
    const char* name;
    int answer;
    bool gone;        // the window closed
    // 0 means that the stored value stays as it was before the close.
    int storedAfter;  // what the unit stores afterwards (bending)
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// CloseCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseWithUnstoredTest : public UnstoredSettingsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWithUnstoredTest, AsksOnceAndDoesWhatTheAnswerSays)
{
    const CloseCase& c = GetParam();
    EditAndUpload();
    const int storedBefore = StoredBending();
    ASSERT_NE(storedBefore, EDITED_BENDING);

    bool asked = false;
    OnNextModalDialog([&](wxDialog* dialog) {
        // Any other dialog is still ended with the answer, so the test does not hang on it, but it
        // leaves this false.
        asked = dynamic_cast<UnstoredSettingsDialog*>(dialog) != nullptr;
        dialog->EndModal(c.answer);
    });
    // For the Cancel case this waits out the full deadline, since the window is expected to stay.
    const bool gone = CloseAndWaitUntilGone();
    EXPECT_TRUE(asked);
    EXPECT_EQ(gone, c.gone);
    EXPECT_EQ(RunningBending(), EDITED_BENDING) << "what the unit runs is never taken back";
    // Store expects 30. Leave and Cancel carry 0 and so expect the value read before the close.
    EXPECT_EQ(StoredBending(), c.storedAfter == 0 ? storedBefore : c.storedAfter);
}

// The question's default (what Enter answers) is the answer that loses nothing.
TEST_F(UnstoredSettingsTest, TheCloseQuestionsDefaultIsStoringInTheUnit)
{
    EditAndUpload();
    // Stays at this value if the dialog has no default item, which then fails the comparison with
    // wxID_YES.
    int defaultId = wxID_NONE;
    std::string defaultLabel;
    bool asked = false;
    OnNextModalDialog([&](wxDialog* dialog) {
        asked = dynamic_cast<UnstoredSettingsDialog*>(dialog) != nullptr;
        if (wxWindow* chosen = dialog->GetDefaultItem()) {
            defaultId = chosen->GetId();
            if (auto* button = dynamic_cast<wxButton*>(chosen))
                defaultLabel = button->GetLabelText().utf8_string();
        }
        dialog->EndModal(wxID_NO);
    });
    EXPECT_TRUE(CloseAndWaitUntilGone());
    ASSERT_TRUE(asked);
    EXPECT_EQ(defaultId, wxID_YES);
    EXPECT_EQ(defaultLabel, "Store in the unit");
}

// The generator at the end turns each name into the suffix of its test's name, so names must be
// unique and hold only characters valid there.
INSTANTIATE_TEST_SUITE_P(Answers, CloseWithUnstoredTest,
                         ::testing::Values(CloseCase{"Store", wxID_YES, true, EDITED_BENDING},
                                           CloseCase{"Leave", wxID_NO, true, 0},
                                           CloseCase{"Cancel", wxID_CANCEL, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnstoredSettingsTest, NothingIsAskedWhenTheUnitStoresWhatItRuns)
{
    EditAndUpload();
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    ASSERT_TRUE(WaitForLastMessage("Permanent changes successful", EVENT_DEADLINE_MS));
    // Cancel is the telling answer here: if a question did come up, the window would stay open and
    // the close would fail too.
    AnswerEveryDialog dialogs(wxID_CANCEL);
    EXPECT_TRUE(CloseAndWaitUntilGone());
    EXPECT_EQ(dialogs.Shown(), 0);
}

TEST_F(UnstoredSettingsTest, NothingIsAskedWithoutAUnit)
{
    vp::Unplug(unit);
    ASSERT_TRUE(WaitForLastMessage("Controller disconnected", EVENT_DEADLINE_MS));
    // Makes an edit with no unit attached, so the close has a changed setting to pass over
    // silently.
    Probe().DragSlider(PARAM_BENDING, EDITED_BENDING);
    AnswerEveryDialog dialogs(wxID_CANCEL);
    EXPECT_TRUE(CloseAndWaitUntilGone());
    EXPECT_EQ(dialogs.Shown(), 0);
}

// "Do not ask again" keeps the answer, not a cancel; the kept answer is then taken silently.
TEST_F(UnstoredSettingsTest, DoNotAskAgainKeepsTheAnswer)
{
    EditAndUpload();
    // Arms an answer for one dialog only, so it is called again before each close.
    const auto answerTicked = [](int answer) {
        OnNextModalDialog([answer](wxDialog* dialog) {
            auto* question = dynamic_cast<UnstoredSettingsDialog*>(dialog);
            ASSERT_NE(question, nullptr);
            question->DoNotAskAgainBox()->SetValue(true);
            dialog->EndModal(answer);
        });
    };
    answerTicked(wxID_CANCEL);
    // Close() returns false when the close is vetoed, so a cancel can be checked directly, without
    // waiting out the deadline for a window that stays.
    EXPECT_FALSE(frame->Close());
    EXPECT_EQ(Probe().Config().Read(ON_LEAVING_UNSTORED_KEY, wxString()), "");

    answerTicked(wxID_YES);
    EXPECT_TRUE(CloseAndWaitUntilGone()) << "closing went on once the unit stored them";
    EXPECT_EQ(StoredBending(), EDITED_BENDING);
    // XDG_CONFIG_HOME must be set, as its value goes straight into a string. Reading the file
    // itself shows that the answer reached the disk.
    const std::string file = std::string(std::getenv("XDG_CONFIG_HOME")) + "/" + wxTheApp->GetAppName().utf8_string() + ".conf";
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find(std::string(ON_LEAVING_UNSTORED_KEY) + "=store"), std::string::npos) << kept;
}

TEST_F(UnstoredSettingsTest, AKeptAnswerIsTakenWithoutAsking)
{
    Probe().Config().Write(ON_LEAVING_UNSTORED_KEY, "store");
    EditAndUpload();
    AnswerEveryDialog dialogs(wxID_CANCEL);
    EXPECT_TRUE(CloseAndWaitUntilGone());
    EXPECT_EQ(dialogs.Shown(), 0);
    EXPECT_EQ(StoredBending(), EDITED_BENDING);
}

// Answers the modal dialogs in turn without showing them: each answer is a function of the
// dialog that returns the button it ends with.
class AnswerInTurn final : public wxModalDialogHook {
public:
    explicit AnswerInTurn(std::vector<std::function<int(wxDialog*)>> answers) : answers(std::move(answers))
    {
        // From here until destruction the toolkit calls Enter for each modal dialog about to be
        // shown.
        Register();
    }
    ~AnswerInTurn() override { Unregister(); }
    std::vector<wxDialog*> Shown() const { return shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        shown.push_back(dialog);
        const std::size_t turn = shown.size() - 1;
        // Any result other than wxID_NONE becomes the dialog's result without it being shown.
        // Dialogs beyond the list are cancelled: with two answers, a third gets wxID_CANCEL and
        // still counts in Shown().
        return turn < answers.size() ? answers[turn](dialog) : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<std::function<int(wxDialog*)>> answers;
    std::vector<wxDialog*> shown;
};

int Pick(wxDialog* dialog, int index)
{
    auto* chooser = dynamic_cast<wxSingleChoiceDialog*>(dialog);
    if (!chooser)
        return wxID_CANCEL;
    // The dialog never appears, so the selection is set on it directly for the code that opened it
    // to read after the OK.
    chooser->SetSelection(index);
    return wxID_OK;
}

// Choosing a unit lets go of the one attached: asked about first, and a store reaches the
// unit it was meant for before the switch.
class ChooseWithUnstoredTest : public UnstoredSettingsTest {
protected:
    void AddUnits() override
    {
        // Added before the base fixture's units, so it is entry 0 in the chooser and `unit` is
        // entry 1; the indices given to Pick depend on this order.
        other = vp::AddUnit(L"Left pedal");
        vp::SetPedalPresent(other, false);
        UnstoredSettingsTest::AddUnits();
        // Must be in place before the base SetUp gets as far as asking which unit to attach.
        startChoice = std::make_unique<AnswerInTurn>(
            std::vector<std::function<int(wxDialog*)>>{[](wxDialog* dialog) { return Pick(dialog, 1); }});
    }
    void SetUp() override
    {
        UnstoredSettingsTest::SetUp();
        // Unregisters the start-up hook, so that a test's own answers are the ones used from here
        // on.
        startChoice.reset();
    }
    int other = -1;
    std::unique_ptr<AnswerInTurn> startChoice;
};

TEST_F(ChooseWithUnstoredTest, AskedBeforeTheSwitchAndStoredInTheUnitLeft)
{
    ASSERT_EQ(vp::OpenHandles(unit), 1);
    EditAndUpload();
    {
        bool asked = false;
        AnswerInTurn answers({[](wxDialog* chooser) { return Pick(chooser, 0); },
                              [&asked](wxDialog* question) {
                                  asked = dynamic_cast<UnstoredSettingsDialog*>(question) != nullptr;
                                  return wxID_YES;
                              }});
        // Messages from the start-up are left out of the search below.
        const std::size_t mark = Messages().size();
        Probe().Command(wxEVT_MENU, ID_CHOOSE_UNIT);
        const auto said = [&](const std::string& text) {
            const std::vector<std::string> messages = MessagesFrom(mark);
            // Gives the position of the first match, or the number of messages if there is none.
            // With the store message first and the connection second it gives 0 and 1; a text
            // missing from those two gives 2, which the wait below takes as not said yet.
            return std::find(messages.begin(), messages.end(), text) - messages.begin();
        };
        ASSERT_TRUE(RunEventLoopUntil([&] { return said("Left pedal connected") < long(MessagesFrom(mark).size()); },
                                      EVENT_DEADLINE_MS));
        EXPECT_TRUE(asked);
        EXPECT_LT(said("Permanent changes successful"), said("Left pedal connected")) << "stored before the switch";
    }
    EXPECT_EQ(StoredBending(), EDITED_BENDING);
    EXPECT_EQ(vp::OpenHandles(unit), 0);
    EXPECT_EQ(vp::OpenHandles(other), 1);
}

TEST_F(ChooseWithUnstoredTest, CancellingTheQuestionKeepsTheUnit)
{
    EditAndUpload();
    AnswerInTurn answers({[](wxDialog* chooser) { return Pick(chooser, 0); },
                          [](wxDialog*) { return wxID_CANCEL; }});
    Probe().Command(wxEVT_MENU, ID_CHOOSE_UNIT);
    // Two dialogs means that both the chooser and the question were answered; the checks below
    // would also hold before the command had done anything.
    ASSERT_TRUE(RunEventLoopUntil([&] { return answers.Shown().size() == 2; }, EVENT_DEADLINE_MS));
    Probe().WaitForUnit();
    EXPECT_EQ(vp::OpenHandles(unit), 1);
    EXPECT_EQ(vp::OpenHandles(other), 0);
    EXPECT_EQ(RunningBending(), EDITED_BENDING);
}

}  // namespace
