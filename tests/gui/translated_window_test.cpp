// The window started in each language the program is translated into, and in "C.UTF-8":
// menus, labels, tooltips and log lines in the language (the English texts exactly under
// C), mnemonics that do not clash, labels that are not cut, and presets that read the
// same whatever language they were saved in.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/translation.h>

#include "controller_fixture.h"
#include "support/test_languages.h"
#include "ui/frame/frame_tables.h"
#include "ui/settings/translations.h"
#include "core/util/translation.h"

using namespace midi_pedal;

namespace {

class TranslatedWindowTest : public ControllerTest, public ::testing::WithParamInterface<TestLanguage> {
protected:
    void SetUp() override
    {
        SetLanguageEnvironment(GetParam());
        UseUserLanguage(BRK_CATALOG_DIR);
        ControllerTest::SetUp();
        ASSERT_NE(Probe().Device(), nullptr);
    }

    void TearDown() override
    {
        ControllerTest::TearDown();
        UseEnglish();
    }

    static void UseEnglish()
    {
        unsetenv("LC_ALL");
        UseUserLanguage(BRK_CATALOG_DIR);
    }

    bool English() const { return *GetParam().language == '\0'; }

    // Under C the program's own text; in a language, the catalog's translation of it, as the
    // C library reads it from the catalog (some are the English word: "Pedal" in German).
    void ExpectInTheLanguage(const wxString& shown, const char* english)
    {
        EXPECT_EQ(shown, English() ? wxString(english) : wxString::FromUTF8(Translate(english)));
    }

    // The sensor page's labels, in their order on the page.
    std::vector<wxStaticText*> PageLabels() const
    {
        std::vector<wxStaticText*> labels;
        for (wxWindow* child : Probe().Page()->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                labels.push_back(label);
        return labels;
    }

    std::vector<wxButton*> Buttons() const
    {
        std::vector<wxButton*> buttons;
        for (int id : {int(ID_RESET_SENSITIVITY), int(ID_MAKE_PERMANENT), int(wxID_SAVE), int(wxID_OPEN)})
            buttons.push_back(dynamic_cast<wxButton*>(frame->FindWindow(id)));
        return buttons;
    }
};

constexpr const char* MENU_TITLES[] = {"&File", "&Edit", "&View", "&Pedal", "&Help"};
constexpr int LIST_IDS[] = {ID_MIDI_CHANNEL, ID_MIDI_MESSAGE, ID_MIDI_CC, ID_JACK_POLARITY};

// Whether a tooltip has this line.
bool HasLine(const wxString& tip, const wxString& line)
{
    return ("\n" + tip + "\n").Contains("\n" + line + "\n");
}

// The mnemonic of a label: its letter after "&", upper case; 0 when it has none.
wxChar Mnemonic(const wxString& label)
{
    wxString plain;
    const int at = wxControl::FindAccelIndex(label, &plain);
    return at == wxNOT_FOUND ? wxChar(0) : static_cast<wxChar>(wxToupper(plain[at]));
}

TEST_P(TranslatedWindowTest, MenusLabelsTooltipsAndTheLogAreInTheLanguage)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), std::size(MENU_TITLES));
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        ExpectInTheLanguage(bar->GetMenuLabel(m), MENU_TITLES[m]);
    ExpectInTheLanguage(bar->FindItem(ID_CALIBRATE)->GetItemLabel(), "C&alibrate...");
    ExpectInTheLanguage(bar->FindItem(ID_CALIBRATE)->GetHelp(), "Fit Sensor Min and Sensor Max to the pedal's real travel");

    std::vector<const char*> labels(PARAMETER_PAGE_LABELS.begin(), PARAMETER_PAGE_LABELS.end());
    labels.insert(labels.end(), {MIDI_CHANNEL_PAGE_LABEL, MIDI_MESSAGE_PAGE_LABEL, MIDI_CC_PAGE_LABEL,
                                 JACK_POLARITY_PAGE_LABEL});
    const std::vector<wxStaticText*> shown = PageLabels();
    ASSERT_EQ(shown.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        ExpectInTheLanguage(shown[i]->GetLabel(), labels[i]);
    ExpectInTheLanguage(Probe().MakePermanentButton()->GetLabel(), "&Make permanent");
    ExpectInTheLanguage(Probe().Notebook()->GetPageText(0), "Pedal");
    ExpectInTheLanguage(Probe().Plot()->GetName(), "Sensitivity");  // the plot's title

    // A slider's tooltip: what it does, then its value; a list's: what it does, then its entry.
    Probe().DragSlider(PARAM_BENDING, 180);
    const wxString sliderTip = Probe().Slider(PARAM_BENDING)->GetToolTipText();
    EXPECT_TRUE(HasLine(sliderTip, wxString::Format(wxGetTranslation("Now: %s, from %d to %+d"), "+42", -100, 100)))
        << sliderTip;
    EXPECT_EQ(sliderTip.StartsWith("Bends the response curve."), English()) << sliderTip;
    // The edit history names the step in the language, after the toolkit's own "Undo".
    const wxString undo = bar->FindItem(wxID_UNDO)->GetItemLabel();
    EXPECT_TRUE(undo.Contains(" " + wxString::FromUTF8(Translate("Bending")))) << undo;
    EXPECT_EQ(undo.StartsWith("&Undo "), English()) << undo;
    Probe().PickListEntry(ID_MIDI_MESSAGE, 3);
    const wxString listTip = Probe().List(ID_MIDI_MESSAGE)->GetToolTipText();
    EXPECT_TRUE(HasLine(listTip, wxString::Format(wxGetTranslation("Now: %s"), wxGetTranslation("Pitch Bend Down"))))
        << listTip;
    EXPECT_EQ(HasLine(listTip, "Now: Pitch Bend Down"), English()) << listTip;

    // The window's own lines, and one that the unit session (toolkit-free) words.
    const std::vector<std::string> log = Messages();
    ASSERT_GE(log.size(), 3u);
    const wxString welcome = wxString::FromUTF8(log[0]);
    EXPECT_TRUE(welcome.Contains("Kelvora") && welcome.Contains("1.2")) << welcome;
    EXPECT_EQ(welcome == "Welcome to Kelvora version 1.2", English()) << welcome;
    const wxString connected = wxString::Format(wxGetTranslation("%s connected"), "Brannick MIDI Pedal");
    EXPECT_NE(std::find(log.begin(), log.end(), connected.utf8_string()), log.end()) << connected;

    Probe().DragSlider(PARAM_BENDING, 250);
    vp::SetStoreCorruption(unit, PARAM_BENDING);  // stores 251
    Probe().Command(wxEVT_BUTTON, ID_MAKE_PERMANENT);
    const wxString differs = wxString::FromUTF8(Messages().back());
    EXPECT_EQ(differs == "Stored settings differ: Bending 250 was stored as 251", English()) << differs;
    for (const wxString& part : {wxGetTranslation("Bending"), wxString("250"), wxString("251")})
        EXPECT_TRUE(differs.Contains(part)) << part << " missing from " << differs;
}

TEST_P(TranslatedWindowTest, EveryLabelHasAMnemonicAndNoneClashes)
{
    // The page's labels, its buttons and the menu bar's titles share the Alt key.
    std::map<wxChar, wxString> taken;
    wxMenuBar* bar = frame->GetMenuBar();
    std::vector<wxString> labels;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        labels.push_back(bar->GetMenuLabel(m));
    for (wxStaticText* label : PageLabels())
        labels.push_back(label->GetLabel());
    for (wxButton* button : Buttons())
        labels.push_back(button->GetLabel());
    for (const wxString& label : labels) {
        const wxChar letter = Mnemonic(label);
        EXPECT_NE(letter, 0) << label << " has no mnemonic";
        EXPECT_EQ(taken.count(letter), 0u) << label << " shares its mnemonic with " << taken[letter];
        taken[letter] = label;
    }
    // Within each menu, its items.
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        std::map<wxChar, wxString> items;
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            const wxChar letter = Mnemonic(item->GetItemLabel());
            EXPECT_NE(letter, 0) << item->GetItemLabel() << " has no mnemonic";
            EXPECT_EQ(items.count(letter), 0u) << item->GetItemLabel() << " shares its mnemonic with " << items[letter];
            items[letter] = item->GetItemLabel();
        }
    }
}

TEST_P(TranslatedWindowTest, NoLabelIsCutAndEachListsTooltipShowsItsWholeEntry)
{
    std::vector<wxControl*> texts;
    for (wxStaticText* label : PageLabels())
        texts.push_back(label);
    for (wxButton* button : Buttons())
        texts.push_back(button);
    for (wxControl* text : texts) {
        SCOPED_TRACE(text->GetLabel().utf8_string());
        EXPECT_TRUE(text->IsShownOnScreen());
        EXPECT_GE(text->GetSize().x, text->GetBestSize().x) << "cut";
        EXPECT_GE(text->GetSize().y, text->GetBestSize().y) << "cut";
    }
    // A list shows what its width allows; its tooltip names the entry in full.
    for (const int id : LIST_IDS) {
        wxChoice* list = Probe().List(id);
        int longest = 0;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (list->GetString(i).length() > list->GetString(longest).length())
                longest = static_cast<int>(i);
        Probe().UploadTimer().Stop();
        Probe().PickListEntry(id, longest);
        const wxString tip = list->GetToolTipText();
        EXPECT_TRUE(HasLine(tip, wxString::Format(wxGetTranslation("Now: %s"), list->GetString(longest)))) << tip;
    }
}

// Presets, the configuration file and the unit get numbers in the C form in every language.
TEST_P(TranslatedWindowTest, APresetSavedInTheLanguageLoadsInEnglishToTheSameValues)
{
    const int values[PARAMETER_COUNT] = {201, 13, 7, 249, 19, 233, 5, 251};
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        Probe().DragSlider(k, values[k]);
    Probe().PickListEntry(ID_MIDI_CHANNEL, 9);
    Probe().PickListEntry(ID_MIDI_MESSAGE, 0);
    Probe().PickListEntry(ID_MIDI_CC, 74);
    Probe().PickListEntry(ID_JACK_POLARITY, 1);
    const SensorSettings saved = Probe().Sensor();
    const wxString path = wxString::FromUTF8(TestHome() + "/translated.mxs");
    ASSERT_TRUE(Probe().SavePresetTo(path));

    DestroyFrame();
    UseEnglish();
    frame = new MidiMainFrame(BASE_TITLE);
    frame->Show();
    ASSERT_TRUE(WaitForStartupConnection(frame));
    RunEventLoopFor(50);
    frame->LoadPreset(path);
    ASSERT_EQ(Messages().back(), "Preset translated loaded");
    const SensorSettings loaded = Probe().Sensor();
    for (int k = 0; k < PARAMETER_COUNT; ++k)
        EXPECT_EQ(Probe().Slider(k)->GetValue(), values[k]) << k;
    EXPECT_EQ(loaded.midiChannel, saved.midiChannel);
    EXPECT_EQ(loaded.midiMessage, saved.midiMessage);
    EXPECT_EQ(loaded.midiCC, saved.midiCC);
    EXPECT_EQ(loaded.jackPolarity, saved.jackPolarity);
    EXPECT_EQ(loaded.curveTable, saved.curveTable);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindowTest,
                         ::testing::Values(TRANSLATED_LANGUAGES[0], TRANSLATED_LANGUAGES[1], TRANSLATED_LANGUAGES[2],
                                           TRANSLATED_LANGUAGES[3], ENGLISH),
                         [](const auto& info) { return LocaleName(info.param); });

}  // namespace
