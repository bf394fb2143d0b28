// Save and Load through the real file choosers: what a chooser offers, Cancel, the preset
// extension added to a name typed without it and the question before replacing that
// file, and the buttons and the File menu items reaching the same commands.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_format.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

constexpr char LAST_PRESET[] = "Stage 2.mxs";
constexpr char WILDCARD[] = "Brannick Pedal Controller Presets (*.mxs)|*.mxs";

// Where a command is given from: its button beside the plot, or its File menu item.
enum class Route { button, menu };

const char* RouteName(Route route) { return route == Route::button ? "button" : "menu"; }

// Gives a command the way the toolkit delivers it from the button or the menu item.
void Give(MidiMainFrame* frame, int id, Route route)
{
    if (route == Route::button) {
        auto* button = dynamic_cast<wxButton*>(frame->FindWindow(id));
        ASSERT_NE(button, nullptr);
        // From the button up through its parents, as a click travels.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        return;
    }
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenu* menu = nullptr;
    ASSERT_NE(bar->FindItem(id, &menu), nullptr);
    ASSERT_EQ(menu, bar->GetMenu(bar->FindMenu("File")));
    menu->SendEvent(id);  // as when the item is chosen
}

std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a chooser showed when it opened.
struct Offered {
    std::string message;
    std::string name;
    std::string wildcard;
    long style = 0;
};

class PresetChoosersTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        dir = fs::path(TestHome()) / ("choosers-" + std::to_string(counter++));
        fs::create_directories(dir);
        Probe().Config().Write("LastPreset", LAST_PRESET);
    }

    MainFrameProbe Probe() const { return MainFrameProbe(frame); }

    // Gives the command; `answer` gets its chooser once it is on screen and must end it.
    // Returns what the chooser offered.
    Offered WithChooser(int id, Route route, std::function<void(wxDialog*)> answer)
    {
        Offered offered;
        bool shown = false;
        OnNextModalDialog([&](wxDialog* dialog) {
            shown = true;
            if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) {
                offered.message = chooser->GetMessage().utf8_string();
                offered.name = chooser->GetFilename().utf8_string();
                offered.wildcard = chooser->GetWildcard().utf8_string();
                offered.style = chooser->GetWindowStyle();
            }
            answer(dialog);
        });
        Give(frame, id, route);
        EXPECT_TRUE(shown);
        return offered;
    }

    // Gives Save (`id` wxID_SAVE, which asks while the title names no preset) or Save As,
    // enters `typed` in the chooser and accepts it.
    void SaveAs(int id, Route route, const std::string& typed)
    {
        WithChooser(id, route, [&](wxDialog* chooser) { AcceptFileChooser(chooser, (dir / typed).string()); });
    }

    fs::path dir;
    static inline int counter = 0;
};

TEST_F(PresetChoosersTest, EachRouteOffersTheLastPresetsNameAndPresetFilesAndCancelChangesNothing)
{
    const struct {
        int id;
        Route route;
        const char* message;
    } cases[] = {
        {wxID_SAVE, Route::button, "Save presets"},
        {wxID_SAVE, Route::menu, "Save presets"},
        {wxID_OPEN, Route::button, "Load presets"},
        {wxID_OPEN, Route::menu, "Load presets"},
    };
    // Set without the slider's event, so that no upload attempt writes to the log meanwhile.
    Probe().Slider(PARAM_BENDING)->SetValue(180);
    const std::vector<std::string> log = LogMessages(frame);
    const wxString title = frame->GetTitle();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " from the " + RouteName(c.route));
        const Offered offered =
            WithChooser(c.id, c.route, [](wxDialog* chooser) { CloseModalDialog(chooser, wxID_CANCEL); });
        EXPECT_EQ(offered.message, c.message);
        EXPECT_EQ(offered.name, LAST_PRESET);
        EXPECT_EQ(offered.wildcard, WILDCARD);
        if (c.id == wxID_SAVE)
            EXPECT_TRUE(offered.style & wxFD_OVERWRITE_PROMPT);
        else
            EXPECT_TRUE(offered.style & wxFD_FILE_MUST_EXIST);

        EXPECT_EQ(LogMessages(frame), log);
        EXPECT_EQ(frame->GetTitle(), title);
        EXPECT_EQ(Probe().Config().Read("LastPreset", wxString()), LAST_PRESET);
        EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), 180);
        EXPECT_TRUE(Entries(dir).empty());
    }
}

TEST_F(PresetChoosersTest, ANameTypedWithoutTheExtensionIsSavedWithIt)
{
    // Once "Live" is saved the title names it, and only Save As asks for a name.
    const struct {
        int id;
        Route route;
        const char* typed;
    } cases[] = {{wxID_SAVE, Route::button, "Live"}, {wxID_SAVEAS, Route::menu, "Encore"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(RouteName(c.route));
        SaveAs(c.id, c.route, c.typed);
        const std::string file = std::string(c.typed) + ".mxs";
        EXPECT_TRUE(fs::exists(dir / file));
        EXPECT_FALSE(fs::exists(dir / c.typed));
        EXPECT_EQ(LogMessages(frame).back(), "Preset " + std::string(c.typed) + " saved");
        EXPECT_EQ(Probe().Config().Read("LastPreset", wxString()), file);
        EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - " + std::string(c.typed));
    }
}

TEST_F(PresetChoosersTest, TheCompletedNameIsReplacedOnlyAfterTheUserAgrees)
{
    ASSERT_TRUE(Probe().SavePresetTo((dir / "Live.mxs").string()));
    const std::vector<uint8_t> original = ReadFile(dir / "Live.mxs");
    Probe().Slider(PARAM_BENDING)->SetValue(40);  // saved from the slider; no upload attempt to log

    const struct {
        int answer;
        bool replaced;
    } cases[] = {{wxID_NO, false}, {wxID_YES, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replaced ? "yes" : "no");
        const std::vector<std::string> log = LogMessages(frame);
        std::string caption, question;
        long style = 0;
        // Save As: the title names Live, so Save itself would write it without asking.
        WithChooser(wxID_SAVEAS, Route::menu, [&](wxDialog* chooser) {
            // The chooser asked only about "Live"; the program asks about "Live.mxs".
            OnNextModalDialog([&](wxDialog* box) {
                caption = box->GetTitle().utf8_string();
                if (auto* message = wxDynamicCast(box, wxMessageDialog)) {
                    question = message->GetMessage().utf8_string();
                    style = message->GetMessageDialogStyle();
                }
                CloseModalDialog(box, c.answer);
            });
            AcceptFileChooser(chooser, (dir / "Live").string());
        });
        EXPECT_EQ(caption, "Save presets");
        EXPECT_EQ(question, "The file Live.mxs already exists.\nDo you want to replace it?");
        EXPECT_TRUE(style & wxYES_NO);
        EXPECT_TRUE(style & wxNO_DEFAULT);

        const std::vector<uint8_t> bytes = ReadFile(dir / "Live.mxs");
        EXPECT_EQ(bytes != original, c.replaced);
        const DecodedPreset stored = DecodePresetFile(bytes.data(), bytes.size());
        ASSERT_EQ(stored.status, PresetStatus::ok);
        EXPECT_EQ(stored.records[0].parameters[PARAM_BENDING], c.replaced ? 40 : 127);
        if (c.replaced) {
            EXPECT_EQ(LogMessages(frame).back(), "Preset Live saved");
        } else {
            EXPECT_EQ(LogMessages(frame), log);
        }
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"Live.mxs"});
    }
}

TEST_F(PresetChoosersTest, TheChosenFileIsLoaded)
{
    for (const Route route : {Route::button, Route::menu}) {
        SCOPED_TRACE(RouteName(route));
        Probe().Slider(PARAM_BENDING)->SetValue(route == Route::button ? 30 : 220);
        const fs::path file = dir / (std::string("Gig ") + RouteName(route) + ".mxs");
        ASSERT_TRUE(Probe().SavePresetTo(file.string()));
        Probe().Slider(PARAM_BENDING)->SetValue(127);

        WithChooser(wxID_OPEN, route, [&](wxDialog* chooser) { AcceptFileChooser(chooser, file.string()); });
        EXPECT_EQ(Probe().Slider(PARAM_BENDING)->GetValue(), route == Route::button ? 30 : 220);
        EXPECT_EQ(LogMessages(frame).back(), "Preset " + file.stem().string() + " loaded");
        EXPECT_EQ(Probe().Config().Read("LastPreset", wxString()), file.filename().string());
    }
}

}  // namespace
