// Construction and layout of the main window.
#include "ui/frame/main_frame.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "core/unit/commands.h"
#include "core/curve/sensor_colours.h"
#include "plot/xyplot.h"
#include "ui/gtk/gtk_platform.h"
#include "ui/frame/app_icons.h"
#include "ui/settings/config_store.h"
#include "ui/sensor_page/control_help.h"
#include "ui/frame/frame_tables.h"
#include "ui/frame/ids.h"
#include "ui/frame/log_pane_target.h"
#include "ui/frame/display_text.h"
#include "ui/editing/curve_view.h"
#include "ui/editing/edit_state.h"
#include "ui/editing/editing_commands.h"
#include "ui/presets/preset_commands.h"
#include "ui/sensor_page/sensor_page.h"
#include "ui/settings/settings.h"
#include "ui/frame/spoken_status_bar.h"
#include "ui/unit/unit_log_lines.h"
#include "ui/unit/unit_choice.h"
#include "ui/dialogs/modal_dialog_watch.h"
#include "ui/dialogs/permission_bar.h"
#include "ui/presets/presets_at_hand.h"

namespace midi_pedal {

namespace {

const wxSize CONTROL_SIZE(CONTROL_WIDTH, -1);

// A stroke in the sensor's curve colour on a transparent ground: the tab doubles as the plot's legend.
wxBitmap TabImage(int sensor)
{
    wxBitmap image(TAB_IMAGE_WIDTH, TAB_IMAGE_HEIGHT);
    wxMemoryDC dc(image);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const RgbColour& c = SENSOR_COLOURS[sensor];
    dc.SetPen(wxPen(wxColour(c.red, c.green, c.blue), 2, wxPENSTYLE_SOLID));
    dc.DrawLine(0, TAB_IMAGE_HEIGHT / 2, TAB_IMAGE_WIDTH, TAB_IMAGE_HEIGHT / 2);
    dc.SelectObject(wxNullBitmap);
    return image;
}

// The control a mnemonic letter leads to under `root`: a button with that mnemonic, or the
// control created right after a label with it (labels come before their controls).
wxWindow* MnemonicTarget(wxWindow* root, wxChar letter)
{
    const wxWindowList& children = root->GetChildren();
    for (auto node = children.GetFirst(); node; node = node->GetNext()) {
        wxWindow* child = node->GetData();
        if (auto* control = dynamic_cast<wxControl*>(child)) {
            wxString plain;  // the label without its "&"; the index is into it
            const int at = wxControl::FindAccelIndex(control->GetLabel(), &plain);
            if (at != wxNOT_FOUND && wxToupper(plain[at]) == wxToupper(letter)) {
                if (dynamic_cast<wxButton*>(child))
                    return child;
                if (dynamic_cast<wxStaticText*>(child) && node->GetNext())
                    return node->GetNext()->GetData();
            }
        }
        if (wxWindow* found = MnemonicTarget(child, letter))
            return found;
    }
    return nullptr;
}

// The notebook gives the focus to the page it selects, and a page that holds no control yet
// (as when it is added) keeps it itself. When the window shows, the scrolled column would then
// bring that page into view without its tab, which on a small screen scrolled the tab out of
// sight. A page that has the focus itself is brought into view with its tab, as the notebook;
// a control on a page is still brought into view alone.
void ShowFocusedPagesWithTheirTabs(wxNotebook* notebook)
{
    notebook->Bind(wxEVT_CHILD_FOCUS, [notebook](wxChildFocusEvent& event) {
        wxWindow* focused = event.GetWindow();
        if (focused && focused->GetParent() == notebook && wxWindow::FindFocus() == focused)
            event.SetEventObject(notebook);
        event.Skip();
    });
}

// On a screen whose work area is smaller than the window's minimum size, the window takes
// the work area: the column scrolls, and the plot gives up what it must of its minimum.
//
// The size is set as a client size, before the window shows: a frame size set before the
// first show makes the toolkit wait for the window manager's frame extents, and GTK then maps
// the window at 2x1 pixels and grows it afterwards, by which time the manager has placed it
// for that size (openbox put its corner at the screen's centre). The frame the manager adds
// is not known before the window shows, so the window also starts maximized: the manager then
// fits frame and window into the work area itself, on X and on Wayland. Its minimum leaves the
// column only a line, so that the manager can: a minimum of the whole work area would not
// leave room for the frame.
void FitToWorkArea(wxFrame* frame, wxWindow* panel, wxScrolledWindow* column, wxWindow* plot)
{
    const int display = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // (The frame's own minimum, set by fitting it, is already cut down to the display.)
    const wxSize needed = frame->ClientToWindowSize(frame->GetSizer()->GetMinSize());
    if (needed.x <= area.width && needed.y <= area.height)
        return;

    const wxSize columnWhole = column->GetMinSize();
    wxSize columnMin = columnWhole;
    wxSize plotMin = plot->GetMinSize();
    const int tooHigh = needed.y - area.height;
    if (tooHigh > 0) {
        columnMin.y = std::max(columnMin.y - tooHigh, COLUMN_SCROLL_STEP);
        columnMin.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, column);
        plotMin.y = std::min(plotMin.y, columnMin.y);
    }
    const int tooWide = needed.x + (columnMin.x - columnWhole.x) - area.width;
    if (tooWide > 0)
        plotMin.x = std::max(plotMin.x - tooWide, 1);
    const auto setMinimum = [&](int columnHeight) {
        column->SetMinSize(wxSize(columnMin.x, columnHeight));
        plot->SetMinSize(wxSize(plotMin.x, std::min(plotMin.y, columnHeight)));
        panel->SetMinSize(panel->GetSizer()->CalcMin());
        return frame->ClientToWindowSize(frame->GetSizer()->GetMinSize());
    };
    const wxSize fitted = setMinimum(columnMin.y);
    const wxSize smallest = setMinimum(std::min(columnMin.y, COLUMN_SCROLL_STEP));
    frame->SetMinSize(smallest);
    frame->SetClientSize(frame->WindowToClientSize(fitted));
    frame->Maximize();
}

}  // namespace

MidiMainFrame::MidiMainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      dialogs(std::make_unique<ModalDialogWatch>()),
      settings(std::make_unique<Settings>()),
      edits(std::make_unique<EditState>([this](const SensorArray& values) { editing->ShowStep(values); },
                                        [this](const wxString& text) { SetTitle(text); }))
{
    alwaysOnTop = false;
    // The theme draws the frame's background, as it does after an unhandled erase event.
    // Skipping that event spares every repaint inside the window (a marker move, a slider
    // movement) a drawing context for the frame, whose set-up looks the theme's default
    // font and colours up afresh each time: more than half the cost of a marker move.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    // The icons are for the desktop to show beside the window, not in it: decoded and handed
    // over from the event loop, once the window is on the screen, so that they do not delay
    // it (the largest is 256 pixels square, and GTK converts each for the window manager).
    CallAfter([this] { SetIcons(LoadAppIcons()); });

    BuildMenuBar();
    // The slider's status and the unit's; a third field says "Not stored in the unit" while
    // that is so. Its tooltip is the window's own, so the bar shows none of its own.
    SetStatusBar(new SpokenStatusBar(this, 2, wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE));
    GetStatusBar()->Bind(wxEVT_LEFT_UP, &MidiMainFrame::OnStatusBarClick, this);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        RefreshStoredStatus();
        event.Skip();
    });

    mainPanel = new wxPanel();
    mainPanel->SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    mainPanel->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);

    // The plot's name is its title.
    plot = new XYPlot(mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, _("Sensitivity"));

    BuildLogPane();

    // The column shows whole where the screen allows, and scrolls where it does not.
    auto* columnWindow = new wxScrolledWindow(mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxVSCROLL | wxTAB_TRAVERSAL | wxNO_BORDER);
    notebook = new wxNotebook(columnWindow, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    ShowFocusedPagesWithTheirTabs(notebook);
    auto* images = new wxImageList(TAB_IMAGE_WIDTH, TAB_IMAGE_HEIGHT, true);
    for (int s = 0; s < SENSOR_COUNT; ++s)
        images->Add(TabImage(s), *wxBLACK);
    notebook->AssignImageList(images);

    sensorPage = std::make_unique<SensorPage>(
        notebook, *edits, [this](const wxString& text) { SetStatusText(text, 0); },
        [this](const std::vector<FieldChange>& changes) { editing->FieldsChanged(changes); });
    // A page keeps the focus itself at times: a screen reader names it as its tab does.
    for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
        SetAccessibleName(notebook->GetPage(page), notebook->GetPageText(page));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 0, wxEXPAND);
    for (int s = 0; s < SENSOR_COUNT; ++s)
        column->AddSpacer(SPACER);
    column->AddSpacer(SPACER);
    makePermanentButton = new wxButton(columnWindow, ID_MAKE_PERMANENT, _("&Make permanent"), wxDefaultPosition,
                                       CONTROL_SIZE);
    column->Add(makePermanentButton, 0, wxEXPAND);
    column->AddSpacer(SPACER);
    column->Add(new wxButton(columnWindow, wxID_SAVE, _("&Save preset"), wxDefaultPosition, CONTROL_SIZE), 0,
                wxEXPAND);
    column->AddSpacer(SPACER);
    column->Add(new wxButton(columnWindow, wxID_OPEN, _("&Load preset"), wxDefaultPosition, CONTROL_SIZE), 0,
                wxEXPAND);
    column->AddSpacer(SPACER);
    columnWindow->SetSizer(column);
    columnWindow->SetMinSize(column->CalcMin());
    columnWindow->SetScrollRate(0, COLUMN_SCROLL_STEP);

    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(plot, 1, wxEXPAND);
    panelSizer->AddSpacer(SPACER);
    panelSizer->Add(columnWindow, 0, wxEXPAND);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    permissionBar = new PermissionBar(this);  // hidden until a unit is refused for permission
    frameSizer->Add(permissionBar, 0, wxEXPAND);
    frameSizer->Add(mainPanel, 1, wxEXPAND);
    frameSizer->Add(logText, 0, wxEXPAND);

    // Fitted with the number fields when they are to show from the start.
    curveView = std::make_unique<CurveView>(*this, mainPanel, notebook, plot, *edits, *sensorPage, *settings);
    columnWindow->SetMinSize(column->CalcMin());
    mainPanel->SetSizerAndFit(panelSizer);
    SetSizerAndFit(frameSizer);
    FitToWorkArea(this, mainPanel, columnWindow, plot);

    editing = std::make_unique<EditingCommands>(
        *this, *edits, *sensorPage, *curveView,
        EditingCommands::Effects{[this] { supervisor->ScheduleUpload(); },
                                 [this] {
                                     if (!readingUnit)
                                         makePermanentButton->Enable();
                                 }});
    presetCommands = std::make_unique<PresetCommands>(*this, *settings, *edits, *sensorPage, *presetsAtHand,
                                                      [this] { editing->ValuesEdited(); });
    Bind(wxEVT_CHAR_HOOK, &MidiMainFrame::OnCharHook, this);

    sensorPage->ShowListValues();

    plot->SetXRange(0, 1);
    plot->SetYRange(0, 1);
    plot->SetTickSteps(0.1f, 0.1f);
    curveView->ApplyShowValues();

    wxLogMessage(wxGetTranslation(WELCOME_FORMAT), PRODUCT_NAME, PRODUCT_VERSION);
    wxLogMessage(wxGetTranslation(COPYRIGHT_FORMAT), COPYRIGHT_YEAR, COPYRIGHT_HOLDER);

    // Begun before the window shows, never waited for: the window appears at once, however
    // slow the unit, and says that it is reading it. Its controls take no edit and its plot
    // draws no curve until the read-back has ended: what they show before is no setting of
    // the unit's, and must not look like one.
    supervisor = std::make_unique<UnitSupervisor>(static_cast<UnitView&>(*this), *settings);
    ShowReadingUnit(true);
    supervisor->StartupConnection();
    edits->ValuesReplaced();
}

MidiMainFrame::~MidiMainFrame()
{
    // The log pane goes with this window: hand logging to a target that outlives it,
    // or every later message (the toolkit logs during shutdown too) would write into
    // a destroyed control.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // Closing shut the supervision down already and waited for its last upload; a window
    // destroyed without closing completes that upload here. Its results act no more.
    supervisor.reset();
}

bool MidiMainFrame::LoadPreset(const wxString& path)
{
    // The preset's values win over the unit's stored ones, as they did when the read-back
    // was waited for before anything could be loaded: it is applied after the read-back.
    if (readingUnit) {
        AfterStartupReadBack([this, path] { presetCommands->Load(path); });
        return true;
    }
    return presetCommands->Load(path);
}

void MidiMainFrame::AfterStartupReadBack(std::function<void()> call)
{
    if (readingUnit)
        heldUntilRead.push_back(std::move(call));
    else
        call();
}

void MidiMainFrame::ShowReadingUnit(bool reading)
{
    readingUnit = reading;
    sensorPage->EnableControls(!reading);
    if (reading) {
        // Make permanent would store what is no setting of the unit's.
        makePermanentButton->Disable();
        // TRANSLATORS: the status bar while the window reads the settings the unit stores, at start-up.
        SetStatusText(_("Reading the unit's settings..."), 1);
    } else if (!supervisor->Connected()) {
        // As without a unit from the start: the read-back alone disables it.
        makePermanentButton->Enable();
    }
}

void MidiMainFrame::EndStartupReadBack()
{
    ShowReadingUnit(false);
    edits->ValuesReplaced();
    // In the order they came; a load among them may hold nothing more.
    for (std::function<void()>& call : std::exchange(heldUntilRead, {}))
        call();
}

// The keys the parts take do not overlap today, so the order decides nothing yet; it is
// declared so that a key taken later has a known place. The labels' mnemonics go first:
// Alt with a letter a label uses must move the focus to its control before any command
// could take it (the menu bar's mnemonics, which come after the hook, keep the letters no
// label uses). Then the editing keys, which act on what the window shows, and last the
// presets' keys, which replace it.
void MidiMainFrame::OnCharHook(wxKeyEvent& event)
{
    // Alt with a label's mnemonic letter moves the focus to its control.
    if (event.GetModifiers() == wxMOD_ALT) {
        wxWindow* target = MnemonicTarget(mainPanel, static_cast<wxChar>(event.GetKeyCode()));
        if (target && target->IsShownOnScreen() && target->IsEnabled()) {
            target->SetFocus();
            return;
        }
    }
    if (editing->TakeKey(event) || presetsAtHand->TakeKey(event))
        return;
    event.Skip();
}

void MidiMainFrame::BuildMenuBar()
{
    auto* fileMenu = new wxMenu;
    fileMenu->Append(wxID_OPEN, _("&Load Preset"), _("Load preset"));
    fileMenu->Append(wxID_SAVE, _("&Save Preset"), _("Save preset"));
    presetsAtHand = std::make_unique<PresetsAtHand>(
        *this, *settings, [this](const wxString& path) { return LoadPreset(path); },
        [this] { return edits->TitleNamesPreset(); });
    presetsAtHand->AppendTo(fileMenu);
    fileMenu->Append(wxID_EXIT, _("E&xit"), _("Quit this program"));

    auto* viewMenu = new wxMenu;
    // The accelerator after the tab is the same in every language.
    viewMenu->AppendCheckItem(ID_ALWAYS_ON_TOP, _("Always on &Top") + "\tCTRL-T", _("Toggle 'Always on Top' feature"));
    viewMenu->AppendCheckItem(ID_SHOW_VALUES, _("Show &values"),
                              _("Show the numbers on the plot's axes and at the live marker"));

    auto* helpMenu = new wxMenu;
    helpMenu->Append(wxID_ABOUT, _("&About..."), _("Show about dialog"));

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(BuildEditMenu(edits->History()), _("&Edit"));
    menuBar->Append(viewMenu, _("&View"));
    menuBar->Append(BuildPedalMenu(), _("&Pedal"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);
}

void MidiMainFrame::BuildLogPane()
{
    logText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(-1, LOG_PANE_HEIGHT),
                             wxTE_MULTILINE | wxTE_READONLY);
    SetAccessibleName(logText, _("Log"));
    delete wxLog::SetActiveTarget(new LogPaneTarget(logText));
}

// --- what the unit's supervision asks and tells -------------------------------------

SensorArray MidiMainFrame::ValuesToSend() { return edits->Values(); }

std::optional<std::size_t> MidiMainFrame::AskForUnit(const std::vector<UnitInfo>& units)
{
    if (Closing())
        return std::nullopt;  // a closing window connects to nothing
    const std::optional<std::size_t> choice = midi_pedal::AskForUnit(this, units);
    // Choosing again lets go of the unit attached now; what it runs unstored is asked about
    // first. The store goes to the unit ahead of the switch: requests are served in order.
    if (choice && UnitRunsUnstoredSettings()) {
        switch (DecideOnUnstoredSettings()) {
        case UnstoredAnswer::cancel: return std::nullopt;
        case UnstoredAnswer::store: StorePermanently(); break;
        case UnstoredAnswer::leave: break;
        }
    }
    return choice;
}

void MidiMainFrame::ShowUnitStatus(const wxString& text) { SetStatusText(text, 1); }

void MidiMainFrame::UnitRefusedForPermission() { permissionBar->Offer(); }

void MidiMainFrame::StoredSettingsRead(const UnitInfo& unit, const SensorArray& stored)
{
    const wxString name = DisplayText(unit.product);
    // Connecting never uploads: the unit's stored settings replace the window's values.
    // When those were the user's own (edits, a loaded preset), that is said.
    const bool changesValues = AnyStoredFieldDiffers(edits->Values(), stored);
    const bool replacesOwnValues = edits->OwnValues() && changesValues;
    // Setting a slider from code raises no change event: nothing is uploaded.
    editing->ShowWithoutEdit(stored);
    edits->SetStoredInUnit(stored);
    // The window no longer shows the preset the title named; an undo brings both back.
    if (replacesOwnValues)
        edits->ShowBaseTitle();
    // What the read-back replaced comes back with one undo, unless it replaced no more
    // than the values the window started with.
    if (changesValues && (edits->OwnValues() || !edits->History().Empty()))
        edits->RecordStep(wxGetTranslation(RECONNECTION_STEP));
    else
        edits->ValuesReplaced();
    edits->ValuesReadFromUnit();

    wxLogMessage("%s", wxString::Format(_("%s connected"), name));
    if (replacesOwnValues)
        wxLogMessage("%s", wxString::Format(_("Settings stored in %s replace the changes made while it was away"), name));
    for (const SensorSettings& sensor : stored)
        if (const auto outside = FieldsOutOfRange(sensor); sensor.active && !outside.empty())
            // TRANSLATORS: a unit's name and what it stores: "Brannick MIDI Pedal stores MIDI Channel 45,
            // outside 1..16".
            wxLogMessage("%s", wxString::Format(_("%s stores %s"), name, OutOfRangeText(outside)));
    SetStatusText(wxString::Format(_("%s connected"), name), 1);
    makePermanentButton->Disable();
    permissionBar->Withdraw();
}

void MidiMainFrame::ReconnectedWithoutRestart(const UnitInfo& unit, const SensorArray& stored)
{
    const wxString name = DisplayText(unit.product);
    edits->SetStoredInUnit(stored);
    edits->ValuesReplaced();
    curveView->UpdateCurves();  // the records as the controls show them, curve tables included
    // What the unit runs is what it was last sent, or the neutral curve of a calibration that
    // ended with it; either way the window's values are sent again, so that both agree.
    supervisor->RequestUpload();
    wxLogMessage("%s", wxString::Format(_("%s connected"), name));
    wxLogMessage("%s", wxString::Format(_("%s did not answer for a moment but stayed attached: the settings the "
                                          "window shows were sent to it again"),
                                        name));
    SetStatusText(wxString::Format(_("%s connected"), name), 1);
    makePermanentButton->Enable(edits->DiffersFromStored());
    permissionBar->Withdraw();
}

void MidiMainFrame::ConnectionAttemptEnded()
{
    // Whatever the outcome: a read-back may have moved the sliders.
    curveView->UpdateCurves();
    if (readingUnit && !supervisor->StartingUp())
        EndStartupReadBack();
}

void MidiMainFrame::PedalReported(const InputReport& reply)
{
    for (int i = 0; i < SENSOR_COUNT; ++i)
        if (reply[POLL_FLAG_OFFSET + i] != 0)
            curveView->TrackReading(i, reply[i]);
}

}  // namespace midi_pedal
