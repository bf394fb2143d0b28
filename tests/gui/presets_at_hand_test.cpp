// Presets at hand on the real window: the library follows its folder, a preset loaded from
// the library, its key, Recent presets or the set list uploads exactly what Load Preset
// uploads, Save writes the named preset without a chooser while Save As asks, the curve
// shapes give their documented curves as one undo step, and the set list's walk stops at
// both ends.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <wx/menu.h>
#include <wx/notebook.h>

#include "core/unit/commands.h"
#include "controller_fixture.h"
#include "core/presets/preset_cipher.h"
#include "core/presets/preset_json.h"
#include "core/presets/set_list.h"
#include "ui/presets/preset_library_menu.h"
#include "ui/presets/recent_presets.h"
#include "ui/settings/settings.h"

using namespace midi_pedal;

namespace {

namespace fs = std::filesystem;

// Drives the main window through menu commands, key events and sliders, and judges the result by
// what the virtual unit received, the log, the title and the files on disk. The library, set list
// and position are plain files under the XDG folders, so those variables must be set before a test
// starts, and the fixture wipes the files to keep tests independent. A typical test saves presets
// first, then loads them by some route and compares the reports that reached the unit. The curve
// shape test at the end uses a fixture of its own and compares curve tables instead.
const fs::path DataFolder() { return fs::path(std::getenv("XDG_DATA_HOME")) / "brk-midi-pedal"; }
const fs::path PresetsFolder() { return DataFolder() / "presets"; }
const fs::path PositionFile() { return fs::path(std::getenv("XDG_STATE_HOME")) / "brk-midi-pedal" / "setlist-position"; }

// Binary mode keeps an enciphered preset's bytes as they are. A file that can't be opened gives an
// empty string, not an error, so a missing file shows up as a failed comparison in the caller.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line runs. An existing file is replaced; the folder must already exist.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each test starts with no presets, no set list, no position and no recent presets (the
// processes' tests share one home).
void ForgetPresetsAtHand()
{
    // Neither remove_all nor remove minds a path that doesn't exist, so this also works for the
    // first test in a fresh home.
    fs::remove_all(DataFolder());
    fs::remove(PositionFile());
    const fs::path config = fs::path(std::getenv("XDG_CONFIG_HOME")) / "brk-midi-pedal.conf";
    fs::remove(config);
}

class PresetsAtHandTest : public ControllerTest {
protected:
    void SetUpUnit() override
    {
        // Done before the base class sets up its part, so nothing it starts can pick up files or
        // recent presets left by the test before.
        ForgetPresetsAtHand();
        ControllerTest::SetUpUnit();
    }

    void SetUp() override
    {
        ControllerTest::SetUp();
        // The tests compare uploads, so a window without its unit would make them fail later and
        // less clearly.
        ASSERT_NE(Probe().Device(), nullptr);
        fs::create_directories(PresetsFolder());
        // The unit's stored Extra Setting (200) is more than a JSON preset holds.
        Probe().Sensor().extraSetting = DEFAULT_EXTRA_SETTING;
    }

    // Saves the sliders' state with Bending at `bending` as `path`, without touching the unit.
    void SavePreset(const fs::path& path, int bending)
    {
        // Values set by code raise no slider event in wxWidgets, hence no upload. The ASSERT below
        // leaves only this helper when saving fails; the calling test goes on. A successful save
        // also makes the preset the named one and puts it in Recent presets, which several tests
        // build on.
        Probe().Slider(PARAM_BENDING)->SetValue(bending);
        // A second parameter that differs from preset to preset: Bending 222 gives 111 and 40
        // gives 20, so comparing whole uploads covers more than Bending. Halving keeps the value
        // within 127 for a Bending up to 254.
        Probe().Slider(PARAM_MIDI_MAX)->SetValue(bending / 2);
        ASSERT_TRUE(Probe().SavePresetTo(path.string()));
    }

    // Runs `load`, then waits for its upload and returns it (polls left out).
    std::vector<vp::Report> UploadOf(const std::function<void()>& load)
    {
        // Anything still running or waiting for its timer has to finish before the history is
        // cleared, or its reports would be counted as part of this load.
        Probe().WaitForUnit();
        RunEventLoopUntil([&] { return !Probe().UploadTimer().IsRunning() && !Probe().UnitBusy(); }, EVENT_DEADLINE_MS);
        vp::ClearHistory(unit);
        load();
        // Waits for at least one whole upload. On a timeout the test is marked failed but goes on,
        // and the caller gets whatever reports did arrive.
        EXPECT_TRUE(RunEventLoopUntil(
            [&] { return ReportsWithoutPolls(unit).size() >= static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR); },
            EVENT_DEADLINE_MS));
        // Lets the unit finish whatever is still going on, so that reports beyond one upload are
        // in the result too and the callers' exact size checks can catch them.
        Probe().WaitForUnit();
        return ReportsWithoutPolls(unit);
    }

    // Opens the File menu as the toolkit reports it.
    void OpenFileMenu()
    {
        wxMenuBar* bar = frame->GetMenuBar();
        // The library is read anew on this event, so a test that changes files must call this
        // before it looks at the items.
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, bar->GetMenu(bar->FindMenu("File")));
        frame->ProcessWindowEvent(open);
    }

    // The File > Presets items as shown: label without accelerator, the accelerator, enabled.
    std::vector<std::string> LibraryItems()
    {
        std::vector<std::string> items;
        for (wxMenuItem* item : Probe().Presets().Library().Menu()->GetMenuItems()) {
            const wxString label = item->GetItemLabel();
            // A tab separates label and accelerator: "Verse.mxs\tCtrl+2" becomes "Verse.mxs
            // [Ctrl+2]". The raw label is used, so a doubled ampersand stays doubled here.
            items.push_back((label.BeforeFirst('\t') + (label.Contains("\t") ? " [" + label.AfterFirst('\t') + "]" : "") +
                             (item->IsEnabled() ? "" : " (disabled)"))
                                .utf8_string());
        }
        return items;
    }

    void Menu(int id) { Probe().Command(wxEVT_MENU, id); }

    void PressCtrl(int code)
    {
        // Sent to the frame as a char hook event, which a window gets ahead of ordinary key
        // handling, so no control needs the focus.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.m_controlDown = true;
        key.SetEventObject(frame);
        frame->ProcessWindowEvent(key);
    }
};

TEST_F(PresetsAtHandTest, TheLibraryFollowsFilesAddedAndRemovedWhenTheFileMenuOpens)
{
    // SetUp has made the folder; removing it covers the case of no folder at all, which shows one
    // disabled line naming the place to put presets.
    fs::remove_all(PresetsFolder());
    OpenFileMenu();
    EXPECT_EQ(LibraryItems(), std::vector<std::string>{"No presets in " + PresetsFolder().string() + " (disabled)"});

    fs::create_directories(PresetsFolder());
    SavePreset(PresetsFolder() / "Verse.mxs", 100);
    SavePreset(PresetsFolder() / "Chorus & Bridge.json", 150);
    // A file with another extension must not appear among the items.
    WriteText(PresetsFolder() / "notes.txt", "not a preset");
    OpenFileMenu();
    // Items are in name order, not in the order saved. The ampersand is doubled because a single
    // one in a menu label would mark a mnemonic.
    EXPECT_EQ(LibraryItems(), (std::vector<std::string>{"Chorus && Bridge.json [Ctrl+1]", "Verse.mxs [Ctrl+2]"}));

    fs::remove(PresetsFolder() / "Chorus & Bridge.json");
    SavePreset(PresetsFolder() / "Intro.mxs", 60);
    OpenFileMenu();
    // Keys belong to places in the list, not to files: Intro takes Ctrl+1 over from the removed
    // Chorus, and Verse keeps Ctrl+2 because it is still second.
    EXPECT_EQ(LibraryItems(), (std::vector<std::string>{"Intro.mxs [Ctrl+1]", "Verse.mxs [Ctrl+2]"}));
}

TEST_F(PresetsAtHandTest, LibraryKeyAndRecentPresetsUploadWhatLoadPresetUploads)
{
    for (const char* name : {"Gig.mxs", "Gig.json"}) {
        SCOPED_TRACE(name);
        // Leaves the gig as the library's sole file, so that the first library item and Ctrl+1
        // both mean it in either format.
        fs::remove_all(PresetsFolder());
        fs::create_directories(PresetsFolder());
        const fs::path gig = PresetsFolder() / name;
        const fs::path other = TestHome() + "/Other.mxs";  // outside the library
        SavePreset(gig, 222);
        SavePreset(other, 40);

        // The reference: every route below must send exactly these reports.
        const std::vector<vp::Report> loaded = UploadOf([&] { frame->LoadPreset(gig.string()); });
        ASSERT_EQ(loaded.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
        EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 222);

        const struct {
            const char* route;
            std::function<void()> load;
        } routes[] = {
            {"library item", [&] { Menu(ID_FIRST_LIBRARY_PRESET); }},
            {"Ctrl+1", [&] { PressCtrl('1'); }},
            // Other was loaded last before each route: Gig is the second recent preset.
            {"Recent presets", [&] { Menu(wxID_FILE2); }},
        };
        for (const auto& r : routes) {
            SCOPED_TRACE(r.route);
            // Moves the unit to 40 first, so that a route that sends nothing can't pass on the 222
            // left by the load before it.
            UploadOf([&] { frame->LoadPreset(other.string()); });
            ASSERT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], 40);
            EXPECT_EQ(UploadOf(r.load), loaded);
            EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Gig");
            EXPECT_EQ(Messages().back(), "Preset Gig loaded");
            EXPECT_EQ(Probe().MenuLabel(wxID_UNDO), "Undo Load preset Gig");
        }
    }
    // Remembered between starts, newest first: Gig.json came last, from Recent presets itself.
    EXPECT_EQ(Probe().Config().Read(wxString(RECENT_PRESETS_GROUP) + "/file1", wxString()),
              (PresetsFolder() / "Gig.json").string());
    // Each route loaded Other and then Gig, so Other ends in second place, stored with its full
    // path.
    EXPECT_EQ(Probe().Config().Read(wxString(RECENT_PRESETS_GROUP) + "/file2", wxString()), TestHome() + "/Other.mxs");
}

TEST_F(PresetsAtHandTest, RecentPresetsAreRememberedBetweenStarts)
{
    SavePreset(PresetsFolder() / "First.mxs", 70);
    SavePreset(TestHome() + "/Second.mxs", 80);
    DestroyFrame();
    frame = new MidiMainFrame(BASE_TITLE);
    frame->Show();
    ASSERT_TRUE(WaitForStartupConnection(frame));
    ASSERT_EQ(Probe().Presets().Recent().Menu()->GetMenuItemCount(), 2u);
    Menu(wxID_FILE1);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Second");
    Menu(wxID_FILE2);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - First");
}

// The window reads JSON presets as brk-pedal does: a bad field is named, and nothing changes.
TEST_F(PresetsAtHandTest, AJsonPresetWithABadFieldIsRefusedNamingIt)
{
    const fs::path path = PresetsFolder() / "Bad.json";
    PresetRecords records{};
    records[0] = PresetRecord{0, 11, 9, 0, 0, {127, 127, 0, 254, 0, 254, 0, 0}};
    std::string text = PresetToJson(records);
    // The 16 characters searched for end in the digit 1, so the first channel found becomes 17,
    // one past the last MIDI channel. If the JSON's spacing changed, find would return npos and
    // replace would throw, so the test can't pass on an unaltered file.
    text.replace(text.find("\"midiChannel\": 1"), 16, "\"midiChannel\": 17");
    WriteText(path, text);
    // The expected wording comes from the parser itself; the test requires that the window passes
    // it on, whatever it says.
    const std::string problem = PresetFromJson(text).problem;
    ASSERT_FALSE(problem.empty());
    const SensorSettings before = Probe().Sensor();
    const std::size_t lines = Messages().size();

    EXPECT_FALSE(frame->LoadPreset(path.string()));
    EXPECT_EQ(MessagesFrom(lines),
              (std::vector<std::string>{path.string() + ": " + problem, "Error: corrupt or invalid preset file"}));
    EXPECT_EQ(Probe().Sensor().parameters, before.parameters);
    EXPECT_EQ(Probe().Sensor().midiChannel, before.midiChannel);
}

TEST_F(PresetsAtHandTest, ARecentPresetThatIsGoneIsSaidAndDropped)
{
    const fs::path gone = PresetsFolder() / "Gone.mxs";
    SavePreset(gone, 99);
    fs::remove(gone);
    // The save put the file in the list, and deleting it from disk doesn't take it out; choosing
    // the item does.
    ASSERT_EQ(Probe().Presets().Recent().Menu()->GetMenuItemCount(), 1u);
    Menu(wxID_FILE1);
    EXPECT_EQ(Messages().back(), gone.string() + " no longer exists");
    EXPECT_EQ(Probe().Presets().Recent().Menu()->GetMenuItemCount(), 0u);
}

TEST_F(PresetsAtHandTest, SaveWritesTheNamedPresetWithoutAskingAndSaveAsAsks)
{
    for (const char* name : {"Live.mxs", "Live.json"}) {
        SCOPED_TRACE(name);
        const fs::path path = PresetsFolder() / name;
        SavePreset(path, 100);
        // Save is reached from the menu and from the button. The values differ, 30 and 31, so the
        // second save can't pass on what the first one wrote.
        for (const auto& [type, bending] : {std::pair{wxEVT_MENU, 30}, std::pair{wxEVT_BUTTON, 31}}) {
            Probe().DragSlider(PARAM_BENDING, bending);
            ASSERT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live*");
            // Counts the dialogs that appear while it lives, so it has to exist before the command
            // is given.
            AnswerEveryDialog dialogs;
            Probe().Command(type, wxID_SAVE);
            EXPECT_EQ(dialogs.Shown(), 0);
            const std::string text = ReadText(path);
            const PresetRecords saved =
                fs::path(name).extension() == ".json"
                    ? PresetFromJson(text).records
                    : DecodePresetFile(reinterpret_cast<const uint8_t*>(text.data()), text.size()).records;
            EXPECT_EQ(saved[0].parameters[PARAM_BENDING], bending);
            EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Live");
            EXPECT_EQ(Messages().back(), "Preset Live saved");
        }

        // Leaves an unsaved change of 77 while the file holds 31: a cancelled Save As that wrote
        // anyway would alter the file.
        Probe().DragSlider(PARAM_BENDING, 77);
        const std::string before = ReadText(path);
        AnswerEveryDialog dialogs(wxID_CANCEL);
        Menu(wxID_SAVEAS);
        EXPECT_EQ(dialogs.Shown(), 1);
        EXPECT_EQ(ReadText(path), before);
    }
}

TEST_F(PresetsAtHandTest, NextAndPreviousWalkTheSetListAndStopAtBothEnds)
{
    fs::create_directories(PresetsFolder() / "live");
    SavePreset(PresetsFolder() / "Intro.mxs", 60);
    SavePreset(PresetsFolder() / "live" / "Chorus.json", 160);
    const fs::path encore = TestHome() + "/Encore.mxs";
    SavePreset(encore, 250);
    // Covers what a list may hold: a comment, a blank line, an indented path relative to the
    // presets folder and an absolute path outside it. Three entries remain, hence the "1/3" in the
    // status field.
    WriteText(DataFolder() / "setlist.txt", "# Friday\nIntro.mxs\n\n  live/Chorus.json\n" + encore.string() + "\n");

    // A step by its key (as the window receives it before the focused slider), else its menu item.
    const auto give = [&](int command, bool byKey) {
        if (byKey)
            PressCtrl(command == ID_SET_LIST_NEXT ? WXK_PAGEDOWN : WXK_PAGEUP);
        else
            Menu(command);
    };
    // The order matters, as each step starts where the last one ended. The refused step past
    // Encore must leave the walk at 3, so that the next Previous gives 2/3 and not Encore again.
    const struct {
        int command;
        bool byKey;
        const char* title;  // the preset shown afterwards
        int bending;
        const char* status;  // status field 0, or the log's last line when the walk stopped
        bool stopped;
    } steps[] = {
        {ID_SET_LIST_NEXT, true, "Intro", 60, "1/3 Intro", false},
        {ID_SET_LIST_NEXT, false, "Chorus", 160, "2/3 Chorus", false},
        {ID_SET_LIST_NEXT, true, "Encore", 250, "3/3 Encore", false},
        {ID_SET_LIST_NEXT, false, "Encore", 250, "The set list ends here", true},
        {ID_SET_LIST_PREVIOUS, true, "Chorus", 160, "2/3 Chorus", false},
        {ID_SET_LIST_PREVIOUS, false, "Intro", 60, "1/3 Intro", false},
        {ID_SET_LIST_PREVIOUS, true, "Intro", 60, "The set list starts here", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.command == ID_SET_LIST_NEXT ? "next to " : "previous to ") + s.status);
        if (s.stopped) {
            // A refused step sends no upload, so UploadOf would wait until its deadline and fail.
            // Title and Bending are still checked below and must be those of the step before.
            give(s.command, s.byKey);
            EXPECT_EQ(Messages().back(), s.status);
        } else {
            const std::vector<vp::Report> sent = UploadOf([&] { give(s.command, s.byKey); });
            EXPECT_EQ(sent.size(), static_cast<std::size_t>(UPLOAD_REPORTS_PER_SENSOR));
            EXPECT_EQ(StatusText(frame, 0), s.status);
            EXPECT_EQ(Messages().back(), std::string("Preset ") + s.title + " loaded");
        }
        EXPECT_EQ(frame->GetTitle(), std::string("Brannick MIDI Pedal Controller - ") + s.title);
        EXPECT_EQ(vp::CurrentConfig(unit).sensors[0].parameters[PARAM_BENDING], s.bending);
    }
    // The refused Previous at the end left the position at the first entry: its number counted
    // from 1, then its line in the list.
    EXPECT_EQ(ReadText(PositionFile()), "1\nIntro.mxs\n");
}

TEST_F(PresetsAtHandTest, AddCurrentPresetAppendsItsLineAndAnUnreadablePresetIsSteppedPast)
{
    EXPECT_FALSE(Probe().MenuEnabled(ID_SET_LIST_ADD)) << "the title names no preset";
    SavePreset(PresetsFolder() / "Intro.mxs", 60);
    const fs::path outside = TestHome() + "/Solo.mxs";
    SavePreset(outside, 70);
    ASSERT_TRUE(Probe().MenuEnabled(ID_SET_LIST_ADD));
    Menu(ID_SET_LIST_ADD);
    frame->LoadPreset((PresetsFolder() / "Intro.mxs").string());
    Menu(ID_SET_LIST_ADD);
    EXPECT_EQ(Messages().back(), "Added Intro.mxs to the set list");
    const std::string text = ReadText(DataFolder() / "setlist.txt");
    EXPECT_EQ(ParseSetList(text), (std::vector<std::string>{outside.string(), "Intro.mxs"}));
    EXPECT_EQ(text.rfind(SET_LIST_TEMPLATE, 0), 0u) << "a new set list explains itself";

    // The first step finds Solo gone: nothing is loaded, and the walk moves past it so that
    // the next step reaches the next preset (before, every step tried Solo again).
    fs::remove(outside);
    Menu(ID_SET_LIST_NEXT);
    EXPECT_EQ(Messages().back(), "Error: corrupt or invalid preset file");
    EXPECT_EQ(ReadText(PositionFile()), "1\n" + outside.string() + "\n");
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller - Intro");
    Menu(ID_SET_LIST_NEXT);
    EXPECT_EQ(StatusText(frame, 0), "2/2 Intro");
    EXPECT_EQ(ReadText(PositionFile()), "2\nIntro.mxs\n");
}

// A set list larger than a preset file is read whole: adding to it keeps every line.
// Before, it read as empty and the template with the new line was written over it.
TEST_F(PresetsAtHandTest, AddingToALongSetListKeepsEveryLine)
{
    std::string text = SET_LIST_TEMPLATE;
    for (int i = 1; i <= 1500; ++i)
        text += "# Song " + std::to_string(i) + " of the tour: the key, the tempo and who starts, as agreed\n" +
            "tour/song-" + std::to_string(i) + ".mxs\n";
    ASSERT_GT(text.size(), 100u * 1024u);
    fs::create_directories(DataFolder());
    WriteText(DataFolder() / "setlist.txt", text);
    SavePreset(PresetsFolder() / "Intro.mxs", 60);
    frame->LoadPreset((PresetsFolder() / "Intro.mxs").string());
    Menu(ID_SET_LIST_ADD);
    EXPECT_EQ(Messages().back(), "Added Intro.mxs to the set list");
    EXPECT_TRUE(ReadText(DataFolder() / "setlist.txt") == text + "Intro.mxs\n") << "lines were lost";
}

// Without a unit the curve is the window's alone: the shapes are checked over the defaults.
class CurveShapeMenuTest : public MainFrameTest {};

TEST_F(CurveShapeMenuTest, EachShapeGivesItsDocumentedCurveAsOneUndoStep)
{
    MainFrameProbe probe(frame);
    // Expected curve outputs at inputs 0, 64 and 127. Reversed gives 127 - 64 = 63 in the middle.
    // The rows must stand in menu order, since the command id is worked out from the row number.
    const struct {
        const char* label;
        int first, middle, last;
    } shapes[] = {
        {"Linear", 0, 64, 127},      {"Audio taper", 0, 14, 127}, {"Exponential", 0, 33, 127},
        {"Logarithmic", 0, 95, 127}, {"S-curve", 0, 64, 127},     {"Reversed", 127, 63, 0},
    };
    // A calibrated range and filters, which the shapes keep.
    probe.Slider(PARAM_ATTACK_FILTER)->SetValue(40);
    probe.Command(wxEVT_MENU, ID_FIRST_CURVE_SHAPE + 4);  // S-curve first, so that Linear changes something
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        const auto& s = shapes[i];
        SCOPED_TRACE(s.label);
        const int id = ID_FIRST_CURVE_SHAPE + static_cast<int>(i);
        EXPECT_EQ(probe.MenuLabel(id), s.label);
        const SensorSettings before = probe.Sensor();
        probe.Command(wxEVT_MENU, id);
        EXPECT_EQ(probe.Sensor().curveTable[0], s.first);
        EXPECT_EQ(probe.Sensor().curveTable[64], s.middle);
        EXPECT_EQ(probe.Sensor().curveTable[127], s.last);
        EXPECT_EQ(probe.Slider(PARAM_ATTACK_FILTER)->GetValue(), 40);
        EXPECT_EQ(probe.Slider(PARAM_SENSOR_MAX)->GetValue(), 254);
        EXPECT_EQ(probe.MenuLabel(wxID_UNDO), std::string("Undo Curve shape ") + s.label);
        probe.Command(wxEVT_MENU, wxID_UNDO);
        // One undo must bring back parameters and curve table together; a shape recorded as
        // several steps would be only partly undone here.
        EXPECT_EQ(probe.Sensor().parameters, before.parameters);
        EXPECT_EQ(probe.Sensor().curveTable, before.curveTable);
        // Puts the shape back so that the next one starts from a different curve. Without it each
        // round would start from the S-curve, and the S-curve's own round would change nothing.
        probe.Command(wxEVT_MENU, wxID_REDO);
    }
}

}  // namespace
