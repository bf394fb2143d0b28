// The main window as built: controls, identifiers, contents, defaults, start-up log, sizing.
#include <wx/accel.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "harness/frame_probe.h"
#include "harness/gui_harness.h"
#include "ui/frame/frame_tables.h"

using namespace midi_pedal;

namespace {

using WindowTest = MainFrameTest;

// Copies the strings in index order, so one comparison with a vector checks count, order and text
// together. An empty list gives an empty vector. The pointer is used unchecked, so callers assert
// that the list exists first.
std::vector<std::string> ListEntries(wxChoice* list)
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        entries.push_back(list->GetString(i).utf8_string());
    return entries;
}

TEST_F(WindowTest, StartsWithTheBaseTitleOnePageAndNoController)
{
    MainFrameProbe probe(frame);
    EXPECT_EQ(frame->GetTitle(), "Brannick MIDI Pedal Controller");
    ASSERT_EQ(probe.Notebook()->GetPageCount(), 1u);
    EXPECT_EQ(probe.Notebook()->GetPageText(0), "Pedal");
    EXPECT_EQ(probe.Notebook()->GetId(), ID_NOTEBOOK);

    int width = 0, height = 0;
    // An assertion, not an expectation: the next line goes through this pointer, so the test has
    // to end here when the notebook has no images.
    ASSERT_NE(probe.Notebook()->GetImageList(), nullptr);
    probe.Notebook()->GetImageList()->GetSize(0, width, height);
    EXPECT_EQ(width, 15);
    EXPECT_EQ(height, 10);

    EXPECT_EQ(probe.Device(), nullptr);
    // The whole vector is compared, so a message added, dropped or moved at start-up fails here,
    // not just a changed text.
    EXPECT_EQ(LogMessages(frame), (std::vector<std::string>{"Welcome to Kelvora version 1.2",
                                                            "Copyright (C) 2026 Brannick. All rights reserved.",
                                                            "Waiting for controller..."}));
    // Status bar fields count from 0, so this is the right one of the two.
    EXPECT_EQ(StatusText(frame, 1), "No controller detected");
    // Each log line starts with a time stamp.
    for (const std::string& line : LogLines(frame))
        EXPECT_NE(line.find(": "), std::string::npos) << line;
}

// The one place the identifiers' values are written out; every other test names them.
TEST(WindowIdentifiersTest, KeepTheirValues)
{
    // The slider identifiers have to stay consecutive: a slider is found as ID_FIRST_SLIDER plus
    // its parameter's index, so the eighth, index 7, is 6011 + 7 = 6018, which is ID_LAST_SLIDER.
    // The last two rows are wxWidgets' own constants, which the window's buttons and menu items
    // use too.
    const struct {
        int id;
        int value;
    } rows[] = {{ID_UPLOAD_TIMER, 5999},      {ID_POLL_TIMER, 6000},       {ID_TRACK_TIMER, 6001},
                {ID_ALWAYS_ON_TOP, 6002},     {ID_NOTEBOOK, 6003},         {ID_MAKE_PERMANENT, 6004},
                {ID_RESET_SENSITIVITY, 6005}, {ID_MIDI_CC, 6006},          {ID_MIDI_MESSAGE, 6007},
                {ID_MIDI_CHANNEL, 6008},      {ID_UNUSED_LIST, 6009},      {ID_JACK_POLARITY, 6010},
                {ID_FIRST_SLIDER, 6011},      {ID_LAST_SLIDER, 6018},      {wxID_OPEN, 5000},
                {wxID_SAVE, 5003}};
    for (const auto& row : rows)
        EXPECT_EQ(row.id, row.value);
}

TEST_F(WindowTest, RecordHoldsTheDefaults)
{
    // The one place the default values are written out; every other test names them.
    const SensorSettings& record = MainFrameProbe(frame).Sensor();
    // In the order of the sliders' labels: Bending, Symmetry, then a minimum and maximum for the
    // sensor and for MIDI, then the two filters. The loops index this array up to PARAMETER_COUNT,
    // so a new parameter needs an entry here.
    const int expected[] = {127, 127, 0, 254, 0, 254, 0, 0};
    // The table and the window's record are checked apart, so a failure tells a changed default
    // from a record that was not filled from the defaults.
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        EXPECT_EQ(DEFAULT_SENSITIVITY[k], expected[k]) << "parameter " << k;
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        EXPECT_EQ(record.parameters[k], expected[k]) << "parameter " << k;
    // The channel is held counting from 0: the value 0 here is the list entry that reads "1".
    EXPECT_EQ(record.midiChannel, 0);
    EXPECT_EQ(record.midiCC, 11);
    EXPECT_EQ(record.midiMessage, 0);
    EXPECT_EQ(record.extraSetting, 9);
    EXPECT_EQ(record.jackPolarity, 0);
    EXPECT_TRUE(record.active);
}

TEST_F(WindowTest, SlidersCarryTheirIdentifiersLabelsAndDefaults)
{
    MainFrameProbe probe(frame);
    const char* labels[] = {"Bending",  "Symmetry", "Sensor Min",    "Sensor Max",
                            "MIDI Min", "MIDI Max", "Attack Filter", "Decay Filter"};
    const auto& defaults = DEFAULT_SENSITIVITY;
    wxWindowList& pageChildren = probe.Page()->GetChildren();
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        wxSlider* slider = probe.Slider(k);
        // Identifier, position and label are all tied to k, so moving a row without its parameter
        // fails here.
        EXPECT_EQ(slider->GetId(), ID_FIRST_SLIDER + k);
        EXPECT_EQ(slider->GetMin(), 0);
        EXPECT_EQ(slider->GetMax(), PARAMETER_MAX);
        EXPECT_EQ(slider->GetValue(), defaults[k]);
        EXPECT_EQ(slider->GetSize().GetWidth(), CONTROL_WIDTH);
        // The label is created right before its slider (tab order follows the rows).
        auto position = pageChildren.Find(slider);
        // Find gives null when the slider is not a direct child of the page, and GetPrevious gives
        // null for the page's first child. Both are asserted because the label is read through
        // them.
        ASSERT_NE(position, nullptr);
        ASSERT_NE(position->GetPrevious(), nullptr);
        // The label may carry an ampersand for its Alt key; it is taken out so that the text
        // compares as the user reads it.
        EXPECT_EQ(wxControl::RemoveMnemonics(position->GetPrevious()->GetData()->GetLabel()), labels[k]);
    }
}

TEST_F(WindowTest, ListsHoldTheirEntriesAndShowTheDefaults)
{
    MainFrameProbe probe(frame);
    wxChoice* channel = probe.List(ID_MIDI_CHANNEL);
    wxChoice* message = probe.List(ID_MIDI_MESSAGE);
    wxChoice* cc = probe.List(ID_MIDI_CC);
    wxChoice* polarity = probe.List(ID_JACK_POLARITY);
    // One assertion for the four lists, since everything below uses them without a check.
    ASSERT_TRUE(channel && message && cc && polarity);

    ASSERT_EQ(channel->GetCount(), 16u);
    EXPECT_EQ(channel->GetString(0), "1");
    EXPECT_EQ(channel->GetString(15), "16");
    EXPECT_EQ(ListEntries(message), (std::vector<std::string>{"Control Change", "Aftertouch", "Pitch Bend Up",
                                                              "Pitch Bend Down", "Pitch Bend Both"}));
    EXPECT_EQ(ListEntries(polarity),
              (std::vector<std::string>{"Tip=Wiper, Ring=Supply", "Tip=Supply, Ring=Wiper"}));

    ASSERT_EQ(cc->GetCount(), 128u);
    // An entry's index is its controller number, so selecting index 11 selects controller 11. The
    // samples cover both forms: a number with a name in brackets, with four spaces after one digit
    // and two after two digits, and a bare number where there is no name.
    const std::pair<int, const char*> ccEntries[] = {
        {0, "0    [Bank Select]"}, {4, "4"}, {11, "11  [Expression]"}, {95, "95  [Effects 5 Depth]"}, {100, "100"},
        {127, "127"},
    };
    for (const auto& [index, text] : ccEntries)
        EXPECT_EQ(cc->GetString(index), text) << "entry " << index;

    // The selections agree with the defaults of the window's record: channel 0, message 0,
    // controller 11 and polarity 0.
    EXPECT_EQ(channel->GetSelection(), 0);
    EXPECT_EQ(message->GetSelection(), 0);
    EXPECT_EQ(cc->GetSelection(), 11);
    EXPECT_EQ(polarity->GetSelection(), 0);
    for (wxChoice* list : {channel, message, cc, polarity}) {
        EXPECT_EQ(list->GetSize().GetWidth(), CONTROL_WIDTH);
    }
}

TEST_F(WindowTest, ButtonsAndTheirStates)
{
    MainFrameProbe probe(frame);
    const std::pair<int, const char*> buttons[] = {
        {ID_MAKE_PERMANENT, "Make permanent"}, {wxID_SAVE, "Save preset"}, {wxID_OPEN, "Load preset"}, {ID_RESET_SENSITIVITY, "Reset sensitivity"},
    };
    for (const auto& [id, label] : buttons) {
        // The cast gives null both when no window has the identifier and when the one found is not
        // a button, so the assertion below covers the two cases.
        auto* button = wxDynamicCast(frame->FindWindow(id), wxButton);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabelText(), label);
        EXPECT_TRUE(button->IsEnabled()) << label;
    }
    EXPECT_EQ(probe.MakePermanentButton()->GetId(), ID_MAKE_PERMANENT);
    // Enabled by the update-UI pass, which runs when the window is next idle.
    EXPECT_TRUE(RunEventLoopUntil([&] { return probe.List(ID_MIDI_CC)->IsEnabled(); }, EVENT_DEADLINE_MS));
}

TEST_F(WindowTest, MenusStatusBarAndLogPane)
{
    MainFrameProbe probe(frame);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    // GetMenuLabel keeps the ampersands, so these lines also pin the Alt letter of each menu.
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&View");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Pedal");
    EXPECT_EQ(bar->GetMenuLabel(4), "&Help");

    const std::tuple<int, const char*, const char*> items[] = {
        {wxID_OPEN, "&Load Preset", "Load preset"},
        {wxID_SAVE, "&Save Preset", "Save preset"},
        {wxID_EXIT, "E&xit", "Quit this program"},
        {wxID_UNDO, "&Undo", "Undo the last change"},
        {wxID_REDO, "&Redo", "Redo the last change undone"},
        {ID_REVERT_TO_STORED, "Re&vert to stored settings", "Set every control to the settings stored in the unit"},
        {ID_ALWAYS_ON_TOP, "Always on &Top", "Toggle 'Always on Top' feature"},
        {ID_MENU_MAKE_PERMANENT, "&Make permanent", "Store the current settings in the unit"},
        {ID_CHOOSE_UNIT, "&Choose unit...", "Choose which of the attached units to use"},
        {ID_RELEASE_UNIT, "&Release unit", "Let another program use the unit until you choose a unit again"},
        {ID_UNIT_INFORMATION, "&Unit information...",
         "Show the attached units' serial numbers, USB ids and paths, to copy into a bug report"},
        {wxID_ABOUT, "&About...", "Show about dialog"},
    };
    for (const auto& [id, label, help] : items) {
        // The search goes through all the menus, so the table pins an item's text and help but not
        // the menu it sits in.
        wxMenuItem* item = bar->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        // The label can end in a tab and a shortcut, which is cut off here; a label without a tab
        // comes back whole.
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), label);
        EXPECT_EQ(item->GetHelp(), help);
    }
    wxMenuItem* onTop = bar->FindItem(ID_ALWAYS_ON_TOP);
    EXPECT_TRUE(onTop->IsCheckable());
    EXPECT_FALSE(onTop->IsChecked());
    // GetAccel hands over a new object that the caller must delete; the smart pointer frees it
    // even when the assertion below ends the test.
    std::unique_ptr<wxAcceleratorEntry> accel(onTop->GetAccel());
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(accel->GetKeyCode(), 'T');

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_EQ(status->GetFieldsCount(), 2);
    wxRect first, second;
    status->GetFieldRect(0, first);
    status->GetFieldRect(1, second);
    // Two pixels of tolerance, because an odd width cannot be halved: 401 pixels would give 200
    // and 201.
    EXPECT_NEAR(first.width, second.width, 2);

    wxTextCtrl* log = probe.LogText();
    EXPECT_EQ(log->GetParent(), frame);
    EXPECT_TRUE(log->IsMultiLine());
    EXPECT_FALSE(log->IsEditable());
    EXPECT_EQ(log->GetSize().GetHeight(), LOG_PANE_HEIGHT);
}

TEST_F(WindowTest, CannotShrinkAndGivesExtraWidthToThePlotAndExtraHeightNotToTheLog)
{
    MainFrameProbe probe(frame);
    const wxSize opening = frame->GetSize();
    EXPECT_EQ(frame->GetMinSize(), opening);

    frame->SetSize(opening.GetWidth() - 100, opening.GetHeight() - 100);
    // A fixed wait, since success means that nothing changes and there is no condition to wait
    // for. The smaller size needs time to take effect, or the checks below would pass too early.
    RunEventLoopFor(100);
    EXPECT_GE(frame->GetSize().GetWidth(), opening.GetWidth());
    EXPECT_GE(frame->GetSize().GetHeight(), opening.GetHeight());

    // Measured after the attempt to shrink, with the window at its opening size again; the growth
    // below is counted from that size.
    const wxSize plotBefore = probe.Plot()->GetSize();
    const wxSize notebookBefore = probe.Notebook()->GetSize();
    frame->SetSize(opening.GetWidth() + 200, opening.GetHeight() + 100);
    frame->Layout();
    // The toolkit lays the window out again once the X server has taken the new size.
    RunEventLoopUntil([&] { return probe.Plot()->GetSize() == plotBefore + wxSize(200, 100); }, EVENT_DEADLINE_MS);
    // The wait's result is not checked, because these lines say which dimension is wrong. The plot
    // has to take all 200 pixels of width and all 100 of height, which leaves none for the
    // notebook or the log's height.
    EXPECT_EQ(probe.Plot()->GetSize().GetWidth(), plotBefore.GetWidth() + 200);
    EXPECT_EQ(probe.Plot()->GetSize().GetHeight(), plotBefore.GetHeight() + 100);
    EXPECT_EQ(probe.Notebook()->GetSize(), notebookBefore);
    EXPECT_EQ(probe.LogText()->GetSize().GetHeight(), LOG_PANE_HEIGHT);
}

TEST_F(WindowTest, LoggingAfterTheWindowIsGoneDoesNotTouchTheLogPane)
{
    // From here on the frame is gone, so nothing below may go through it or a probe of it.
    DestroyFrame();
    // Would write into the destroyed log pane if the window left its log target behind.
    EXPECT_EQ(dynamic_cast<wxLogTextCtrl*>(wxLog::GetActiveTarget()), nullptr);
    // The capture has to start before the message is logged, and the flush has to come before the
    // captured text is read, as a log target may hold messages back until then.
    testing::internal::CaptureStderr();
    wxLogMessage("after the window");
    wxLog::FlushActive();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("after the window"), std::string::npos)
        << "the message did not reach standard error";
}

}  // namespace
