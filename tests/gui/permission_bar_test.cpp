// Access to a unit refused for want of permission, in one click: the offer above the
// window, the helper run through pkexec (a stand-in that records its arguments, with
// udevadm's), the rule written, the unit connecting without a replug; and Pedal > Unit
// information... with two units attached.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "core/unit/access_helper.h"
#include "core/unit/unit_information.h"
#include "core/unit/usb_ids.h"
#include "controller_fixture.h"
#include "support/access_stubs.h"
#include "ui/frame/frame_tables.h"
#include "ui/dialogs/permission_bar.h"
#include "ui/dialogs/unit_information_dialog.h"
#include "ui/unit/unit_log_lines.h"

using namespace midi_pedal;

namespace {

const std::string NAME = "Brannick MIDI Pedal";
const std::vector<std::string> UDEVADM_CALLS = {"control --reload-rules",
                                                "trigger --action=change --subsystem-match=hidraw"};

std::size_t Count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// One unit that refuses to open for want of permission until udevadm is triggered, with
// the stand-ins first on this process's PATH (the window's helper inherits it).
class PermissionTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        unit = vp::AddUnit();
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::SetPedalPresent(unit, false);
        vp::SetOpenError(unit, EACCES);
        vp::SetReportLog(reportLog);
        vp::SetControlFile(controlFile);
        for (const auto& [name, value] : stubs.Environment()) {
            const char* old = std::getenv(name.c_str());
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

    void TearDown() override
    {
        ControllerTest::TearDown();
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    PermissionBar* Bar() const
    {
        for (wxWindow* child : frame->GetChildren())
            if (auto* bar = dynamic_cast<PermissionBar*>(child))
                return bar;
        return nullptr;
    }

    // Presses "Allow access..." through GTK's own bar, as a click does.
    void PressAllowAccess() const
    {
        using Respond = void(void*, int);
        static const auto respond = reinterpret_cast<Respond*>(dlsym(RTLD_DEFAULT, "gtk_info_bar_response"));
        ASSERT_NE(respond, nullptr);
        respond(Bar()->GetHandle(), ALLOW_ACCESS_BUTTON_ID);
    }

    // The open attempts the unit refused so far, from its report log.
    int RefusedOpens() const
    {
        std::ifstream log(reportLog);
        int refused = 0;
        for (std::string line; std::getline(log, line);)
            refused += line.find("unit 0 open failed") != std::string::npos;
        return refused;
    }

    const std::string reportLog = TestHome() + "/reports.log";
    const std::string controlFile = TestHome() + "/unit.control";
    AccessStubs stubs{controlFile};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(PermissionTest, AllowAccessInstallsTheRuleAndTheUnitConnectsWithoutReplug)
{
    // Refused at start-up: the hint for doing it by hand, and the offer, once however
    // often the unit is refused again.
    ASSERT_NE(Bar(), nullptr);
    EXPECT_TRUE(Bar()->IsShown());
    EXPECT_EQ(Count(Messages(), PermissionHint().utf8_string()), 1u);
    int shows = 0;
    Bar()->Bind(wxEVT_SHOW, [&shows](wxShowEvent& event) {
        shows += event.IsShown();
        event.Skip();
    });
    const int refused = RefusedOpens();
    ASSERT_TRUE(RunEventLoopUntil([&] { return RefusedOpens() >= refused + 2; }, 5000));
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(Bar()->IsShown());

    // While the password prompt is open the window goes on (it still tries the unit), and a
    // second press starts nothing.
    stubs.HoldPrompt();
    const std::size_t before = Messages().size();
    PressAllowAccess();
    ASSERT_TRUE(RunEventLoopUntil([&] { return stubs.PkexecCalls().size() == 1; }, 5000));
    const int duringPrompt = RefusedOpens();
    EXPECT_TRUE(RunEventLoopUntil([&] { return RefusedOpens() > duringPrompt; }, 5000))
        << "the window stood still while the prompt was open";
    EXPECT_TRUE(Bar()->HelperRunning());
    PressAllowAccess();
    stubs.Answer();

    const std::string granted = AccessOutcomeLine(AccessOutcome::Granted, 0, "");
    ASSERT_TRUE(RunEventLoopUntil(
        [&] {
            const std::vector<std::string> now = MessagesFrom(before);
            return Count(now, granted) == 1 && Count(now, NAME + " connected") == 1;
        },
        5000))
        << ::testing::PrintToString(MessagesFrom(before));
    EXPECT_FALSE(Bar()->IsShown());
    EXPECT_FALSE(Bar()->HelperRunning());
    EXPECT_EQ(stubs.PkexecCalls(), std::vector<std::string>{AccessHelperPath() + " " + ACCESS_HELPER_COMMAND});
    EXPECT_EQ(stubs.UdevadmCalls(), UDEVADM_CALLS);
    EXPECT_EQ(stubs.WrittenRule(), ReadWholeFile(BRK_UDEV_RULE_FILE));
    EXPECT_NE(Probe().Device(), nullptr);
    EXPECT_EQ(Probe().Slider(0)->GetValue(), STORED_PARAMETERS[0]);
    EXPECT_EQ(Count(Messages(), PermissionHint().utf8_string()), 1u);
}

// A failing helper, a dismissed prompt and a refusal: one line each, and the offer stays
// for another try; the unit is still refused.
TEST_F(PermissionTest, AFailureOrACancelledPromptLogsOneLineAndKeepsTheOffer)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string line;
    } cases[] = {
        {"udevadm fails", [this] { stubs.EndUdevadmWith(1); },
         AccessOutcomeLine(AccessOutcome::Failed, 1,
                           "brk-midi-pedal-udev-helper: udevadm control --reload-rules failed with exit status 1")},
        {"prompt dismissed", [this] { stubs.EndPkexecWith(PKEXEC_DISMISSED); },
         AccessOutcomeLine(AccessOutcome::Cancelled, PKEXEC_DISMISSED, "")},
        {"not authorized", [this] { stubs.EndPkexecWith(PKEXEC_NOT_AUTHORIZED); },
         AccessOutcomeLine(AccessOutcome::NotAuthorized, PKEXEC_NOT_AUTHORIZED, "")},
    };
    std::size_t runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const std::size_t before = Messages().size();
        PressAllowAccess();
        ++runs;
        ASSERT_TRUE(
            RunEventLoopUntil([&] { return stubs.PkexecCalls().size() == runs && !Bar()->HelperRunning(); }, 5000));
        EXPECT_EQ(MessagesFrom(before), std::vector<std::string>{c.line});
        EXPECT_TRUE(Bar()->IsShown());
        EXPECT_EQ(Probe().Device(), nullptr);
    }
    EXPECT_EQ(stubs.UdevadmCalls(), std::vector<std::string>{UDEVADM_CALLS[0]})
        << "only the failing run reached udevadm";
}

// Two units, the second chosen: each one's facts, which is connected, and whether it runs
// what it stores as the user edits and makes the edit permanent.
class UnitInformationTest : public ControllerTest {
protected:
    void AddUnits() override
    {
        first = vp::AddUnit(std::wstring(L"Pedal A"));
        unit = vp::AddUnit(std::wstring(L"Pedal B"));
        vp::SetPermanentConfig(unit, StoredConfig());
        vp::SetPedalPresent(first, false);
        vp::SetPedalPresent(unit, false);
        OnNextModalDialog([](wxDialog* dialog) {
            auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
            ASSERT_NE(choice, nullptr);
            choice->SetSelection(1);
            dialog->EndModal(wxID_OK);
        });
    }

    // The text the dialog shows; with `copy`, also what its Copy button put on the clipboard.
    std::string ShownText(std::string* copied = nullptr)
    {
        std::string text;
        OnNextModalDialog([&text, copied](wxDialog* dialog) {
            auto* information = dynamic_cast<UnitInformationDialog*>(dialog);
            ASSERT_NE(information, nullptr);
            text = information->Text().utf8_string();
            if (copied) {
                wxCommandEvent press(wxEVT_BUTTON, wxID_COPY);
                information->GetEventHandler()->ProcessEvent(press);
                wxTextDataObject data;
                wxClipboardLocker clipboard;
                if (!!clipboard && wxTheClipboard->GetData(data))
                    *copied = data.GetText().utf8_string();
            }
            CloseModalDialog(dialog, wxID_CLOSE);
        });
        Probe().Command(wxEVT_MENU, ID_UNIT_INFORMATION);
        return text;
    }

    std::string Expected(std::optional<bool> secondRunsStored) const
    {
        const wxString program =
            wxString::Format(wxGetTranslation(PRODUCT_VERSION_FORMAT), PRODUCT_NAME, PRODUCT_VERSION);
        auto described = [](int index, const std::string& product) {
            return UnitDescription{UnitInfo{vp::DevicePath(index), product, "VP100" + std::to_string(index)},
                                   "Brannick", CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID};
        };
        return UnitInformationText(
            program.utf8_string(),
            {{described(first, "Pedal A"), false, std::nullopt}, {described(unit, "Pedal B"), true, secondRunsStored}});
    }

    int first = -1;
};

TEST_F(UnitInformationTest, ShowsBothUnitsAndWhetherTheConnectedOneRunsWhatItStores)
{
    ASSERT_EQ(Messages().back(), "Pedal B connected");
    EXPECT_EQ(Probe().MenuLabel(ID_UNIT_INFORMATION), "Unit information...");
    std::string copied;
    EXPECT_EQ(ShownText(&copied), Expected(true));
    EXPECT_EQ(copied, Expected(true)) << "the Copy button";

    Probe().DragSlider(PARAM_BENDING, STORED_PARAMETERS[PARAM_BENDING] - 50);
    EXPECT_EQ(ShownText(), Expected(false));

    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    ASSERT_TRUE(WaitForLastMessage("Permanent changes successful", 3000));
    EXPECT_EQ(ShownText(), Expected(true));
}

}  // namespace
