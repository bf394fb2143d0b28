// Construction and layout of the main window.
#include "ui/main_frame.h"

#include <algorithm>
#include <functional>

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
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "controller/unit_session.h"
#include "curve/sensor_colours.h"
#include "plot/xyplot.h"
#include "ui/app_icons.h"
#include "ui/config_store.h"
#include "ui/control_help.h"
#include "ui/drop_down.h"
#include "ui/controller_names.h"
#include "ui/frame_tables.h"
#include "ui/ids.h"
#include "ui/log_pane_target.h"
#include "ui/midi_validator.h"
#include "ui/permission_bar.h"

const char BASE_TITLE[] = "Brannick MIDI Pedal Controller";

namespace {

const wxSize CONTROL_SIZE(CONTROL_WIDTH, -1);

wxArrayString ChannelEntries()
{
    wxArrayString entries;
    for (int n = 1; n <= MIDI_CHANNEL_COUNT; ++n)
        entries.Add(wxString::Format("%d", n));
    return entries;
}

wxArrayString ControllerEntries()
{
    wxArrayString entries;
    for (int n = 0; n < MIDI_CONTROLLER_COUNT; ++n) {
        wxString entry = wxString::Format("%d", n);
        if (const char* name = ControllerNameOf(n))
            entry += ControllerNamePadding(n) + ("[" + wxGetTranslation(name) + "]");
        entries.Add(entry);
    }
    return entries;
}

template <std::size_t N>
wxArrayString Entries(const std::array<const char*, N>& labels)
{
    wxArrayString entries;
    for (const char* label : labels)
        entries.Add(wxGetTranslation(label));
    return entries;
}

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

// Up and Page Up increase a slider's value and Down and Page Down decrease it, as Right
// and Left do and as GTK's own sliders have it; the toolkit's horizontal slider on GTK moves
// the other way on the vertical keys. The value changes with the slider notification a
// drag gives, so an upload follows like after any edit.
void OnSliderKey(wxSlider* slider, wxKeyEvent& event)
{
    int step = 0;
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP: step = slider->GetLineSize(); break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: step = -slider->GetLineSize(); break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: step = slider->GetPageSize(); break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: step = -slider->GetPageSize(); break;
    default: break;
    }
    if (step == 0 || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    const int value = std::clamp(slider->GetValue() + step, slider->GetMin(), slider->GetMax());
    if (value == slider->GetValue())
        return;
    slider->SetValue(value);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    moved.SetInt(value);
    slider->HandleWindowEvent(moved);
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
void FitToWorkArea(wxFrame* frame, wxWindow* panel, wxScrolledWindow* column, wxWindow* plot)
{
    const int display = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // (The frame's own minimum, set by fitting it, is already cut down to the display.)
    const wxSize needed = frame->ClientToWindowSize(frame->GetSizer()->GetMinSize());
    if (needed.x <= area.width && needed.y <= area.height)
        return;

    wxSize columnMin = column->GetMinSize();
    wxSize plotMin = plot->GetMinSize();
    const int tooHigh = needed.y - area.height;
    if (tooHigh > 0) {
        columnMin.y = std::max(columnMin.y - tooHigh, COLUMN_SCROLL_STEP);
        columnMin.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, column);
        plotMin.y = std::min(plotMin.y, columnMin.y);
    }
    const int tooWide = needed.x + (columnMin.x - column->GetMinSize().x) - area.width;
    if (tooWide > 0)
        plotMin.x = std::max(plotMin.x - tooWide, 1);
    column->SetMinSize(columnMin);
    plot->SetMinSize(plotMin);
    panel->SetMinSize(panel->GetSizer()->CalcMin());

    const wxSize fitted = frame->ClientToWindowSize(frame->GetSizer()->GetMinSize());
    frame->SetMinSize(fitted);
    frame->SetSize(wxRect(area.GetPosition(), fitted));
}

}  // namespace

MidiMainFrame::MidiMainFrame()
    : history([this](const SensorArray& values) { ShowEditValues(values); }, EDIT_HISTORY_STEPS),
      worker(std::make_unique<UnitWorker>(
          std::make_unique<UnitSession>(),
          [this](UnitWorker::Continuation continuation) { DeliverUnitResult(std::move(continuation)); })),
      config(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, PrepareUserConfigFile()),
      uploadTimer(this, ID_UPLOAD_TIMER),
      pollTimer(this, ID_POLL_TIMER),
      trackTimer(this, ID_TRACK_TIMER)
{
}

MidiMainFrame::MidiMainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      history([this](const SensorArray& values) { ShowEditValues(values); }, EDIT_HISTORY_STEPS),
      worker(std::make_unique<UnitWorker>(
          std::make_unique<UnitSession>(),
          [this](UnitWorker::Continuation continuation) { DeliverUnitResult(std::move(continuation)); })),
      config(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, PrepareUserConfigFile()),
      uploadTimer(this, ID_UPLOAD_TIMER),
      pollTimer(this, ID_POLL_TIMER),
      trackTimer(this, ID_TRACK_TIMER)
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
    CreateStatusBar(2);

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

    for (int s = 0; s < SENSOR_COUNT; ++s) {
        pages[s] = new wxPanel(notebook, wxID_ANY);
        notebook->AddPage(pages[s], wxGetTranslation(SENSOR_NAMES[s]), false, s);
        sensors[s] = DefaultSensorSettings(s);
    }

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 0, wxEXPAND);
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        BuildSensorPage(s);
        column->AddSpacer(SPACER);
    }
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

    mainPanel->SetSizerAndFit(panelSizer);
    SetSizerAndFit(frameSizer);
    FitToWorkArea(this, mainPanel, columnWindow, plot);

    // Alt with a label's mnemonic letter moves the focus to its control. The key reaches the
    // window before the menu bar's mnemonics, which keep the letters no label uses.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_ALT) {
            wxWindow* target = MnemonicTarget(mainPanel, static_cast<wxChar>(event.GetKeyCode()));
            if (target && target->IsShownOnScreen() && target->IsEnabled()) {
                target->SetFocus();
                return;
            }
        }
        event.Skip();
    });

    mainPanel->InitDialog();

    plot->SetXRange(0, 1);
    plot->SetYRange(0, 1);
    plot->SetTickSteps(0.1f, 0.1f);
    showValues = config.ReadBool(SHOW_VALUES_KEY, false);
    ApplyShowValues();

    wxLogMessage(wxGetTranslation(WELCOME_FORMAT), PRODUCT_NAME, PRODUCT_VERSION);
    wxLogMessage(wxGetTranslation(COPYRIGHT_FORMAT), COPYRIGHT_YEAR, COPYRIGHT_HOLDER);

    StartupConnection();
    UpdateCurves();
    shownValues = sensors;
}

MidiMainFrame::~MidiMainFrame()
{
    // The log pane goes with this window: hand logging to a target that outlives it,
    // or every later message (the toolkit logs during shutdown too) would write into
    // a destroyed control.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // An upload under way completes, and an edit whose upload was still waiting reaches
    // the unit, before the window goes; a failure on the way goes to standard error.
    closing = true;
    pollTimer.Stop();
    trackTimer.Stop();
    if (uploadTimer.IsRunning()) {
        uploadTimer.Stop();
        if (connected)
            RequestUpload(false);
    }
    WaitForUnit();
    worker.reset();  // before the members its results are delivered to
}

void MidiMainFrame::BuildMenuBar()
{
    auto* fileMenu = new wxMenu;
    fileMenu->Append(wxID_OPEN, _("&Load Preset"), _("Load preset"));
    fileMenu->Append(wxID_SAVE, _("&Save Preset"), _("Save preset"));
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
    menuBar->Append(BuildEditMenu(), _("&Edit"));
    menuBar->Append(viewMenu, _("&View"));
    menuBar->Append(BuildPedalMenu(), _("&Pedal"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);
}

void MidiMainFrame::BuildLogPane()
{
    logText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(-1, LOG_PANE_HEIGHT),
                             wxTE_MULTILINE | wxTE_READONLY);
    delete wxLog::SetActiveTarget(new LogPaneTarget(logText));
}

void MidiMainFrame::BuildSensorPage(int s)
{
    wxPanel* page = pages[s];
    auto* grid = new wxGridBagSizer(0, 0);
    grid->SetEmptyCellSize(wxSize(SPACER, SPACER));

    // Each label is created before its control, so that the tab order follows the rows.
    auto addRow = [&](int row, const wxString& label, const std::function<wxWindow*()>& makeControl) {
        // A gap after the label: the longest one (in German, in French) would touch its control.
        grid->Add(new wxStaticText(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0),
                  wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxRIGHT, SPACER);
        grid->Add(makeControl(), wxGBPosition(row, 1), wxDefaultSpan, 0);
    };

    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        addRow(k, wxGetTranslation(PARAMETER_PAGE_LABELS[k]), [&] {
            wxSlider* slider = new wxSlider(page, SensorControlId(ID_FIRST_SLIDER, s) + k,
                                            sensors[s].parameters[k], 0, PARAMETER_MAX, wxDefaultPosition,
                                            CONTROL_SIZE, wxSL_HORIZONTAL);
            slider->Bind(wxEVT_KEY_DOWN, [slider](wxKeyEvent& event) { OnSliderKey(slider, event); });
            return sliders[s][k] = slider;
        });
    }

    grid->Add(new wxButton(page, SensorControlId(ID_RESET_SENSITIVITY, s), _("&Reset sensitivity"),
                           wxDefaultPosition, CONTROL_SIZE),
              wxGBPosition(9, 0), wxGBSpan(1, 2), wxEXPAND);

    auto list = [&](int id, const wxArrayString& entries, const wxValidator& validator) {
        return [&, id, entries]() -> wxWindow* {
            // GTK's drop-down: one Tab stop, nothing that looks editable.
            return CreateDropDown(page, SensorControlId(id, s), CONTROL_SIZE, entries, validator);
        };
    };
    SensorSettings& record = sensors[s];
    const wxMidiValidator channel(&record.midiChannel), message(&record.midiMessage), cc(&record.midiCC);
    const ListIndexValidator polarity(&record.jackPolarity);
    addRow(11, wxGetTranslation(MIDI_CHANNEL_PAGE_LABEL), list(ID_MIDI_CHANNEL, ChannelEntries(), channel));
    addRow(12, wxGetTranslation(MIDI_MESSAGE_PAGE_LABEL), list(ID_MIDI_MESSAGE, Entries(MESSAGE_LABELS), message));
    addRow(13, wxGetTranslation(MIDI_CC_PAGE_LABEL), list(ID_MIDI_CC, ControllerEntries(), cc));
    addRow(14, wxGetTranslation(JACK_POLARITY_PAGE_LABEL), list(ID_JACK_POLARITY, Entries(JACK_POLARITY_LABELS), polarity));

    page->SetSizerAndFit(grid);
}
