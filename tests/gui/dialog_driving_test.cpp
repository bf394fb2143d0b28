// The harness's driving of modal dialogs: the action a test hands to OnNextModalDialog meets
// the dialog only while it is open. A native box that something else ended first (on the X
// server the tests share, a Return another test typed) fails the test; the action never gets
// the box that has gone, whose object lived on the stack of the call that showed it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "harness/gui_harness.h"

namespace {

// Remembers the first modal dialog that starts, for the one who ends it in the test's stead.
class FirstDialog final : public wxModalDialogHook {
public:
    FirstDialog() { Register(); }
    ~FirstDialog() override { Unregister(); }
    wxDialog* Dialog() const { return dialog; }

protected:
    int Enter(wxDialog* started) override
    {
        if (!dialog)
            dialog = started;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    wxDialog* dialog = nullptr;
};

TEST(ModalDialogDriving, ANativeBoxEndedBeforeTheTestActedFailsTheTestAndTheActionNeverRuns)
{
    bool acted = false;
    int answer = 0;
    FirstDialog first;
    // Fires first in the box's own loop, long before the harness acts: says No for someone else.
    wxTimer other;
    other.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { CloseModalDialog(first.Dialog(), wxID_NO); });
    const auto askAndWaitPastTheAction = [&] {
        OnNextModalDialog([&](wxDialog* dialog) {
            acted = true;
            CloseModalDialog(dialog, wxID_YES);
        });
        other.StartOnce(1);
        answer = wxMessageBox("A question", "Dialog driving", wxYES_NO);
        // Well past the moment the harness would act: nothing may reach the box that has gone.
        RunEventLoopFor(500);
    };
    EXPECT_NONFATAL_FAILURE(askAndWaitPastTheAction(), "the modal dialog ended before the test acted on it");
    EXPECT_EQ(answer, wxNO);
    EXPECT_FALSE(acted);
}

}  // namespace
