// Construction and layout of the main window.
#include "ui/main_frame.h"

#include <functional>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include "controller/unit_session.h"
#include "curve/sensor_colours.h"
#include "plot/xyplot.h"
#include "ui/app_icons.h"
#include "ui/config_store.h"
#include "ui/control_help.h"
#include "ui/controller_names.h"
#include "ui/frame_tables.h"
#include "ui/ids.h"
#include "ui/log_pane_target.h"
#include "ui/midi_validator.h"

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
    for (int n = 0; n < MIDI_CONTROLLER_COUNT; ++n)
        entries.Add(wxString::Format("%d", n) + ControllerSuffix(n));
    return entries;
}

template <std::size_t N>
wxArrayString Entries(const std::array<const char*, N>& labels)
{
    wxArrayString entries;
    for (const char* label : labels)
        entries.Add(label);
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

}  // namespace

MidiMainFrame::MidiMainFrame()
    : worker(std::make_unique<UnitWorker>(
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
    SetIcons(LoadAppIcons());

    BuildMenuBar();
    CreateStatusBar(2);

    mainPanel = new wxPanel();
    mainPanel->SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    mainPanel->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);

    plot = new XYPlot(mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Sensitivity");

    BuildLogPane();

    notebook = new wxNotebook(mainPanel, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    auto* images = new wxImageList(TAB_IMAGE_WIDTH, TAB_IMAGE_HEIGHT, true);
    for (int s = 0; s < SENSOR_COUNT; ++s)
        images->Add(TabImage(s), *wxBLACK);
    notebook->AssignImageList(images);

    for (int s = 0; s < SENSOR_COUNT; ++s) {
        pages[s] = new wxPanel(notebook, wxID_ANY);
        notebook->AddPage(pages[s], SENSOR_NAMES[s], false, s);
        sensors[s] = DefaultSensorSettings(s);
    }

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 0, wxEXPAND);
    for (int s = 0; s < SENSOR_COUNT; ++s) {
        BuildSensorPage(s);
        column->AddSpacer(SPACER);
    }
    column->AddSpacer(SPACER);
    makePermanentButton = new wxButton(mainPanel, ID_MAKE_PERMANENT, "Make permanent", wxDefaultPosition,
                                       CONTROL_SIZE);
    column->Add(makePermanentButton, 0, wxEXPAND);
    column->AddSpacer(SPACER);
    column->Add(new wxButton(mainPanel, wxID_SAVE, "Save preset", wxDefaultPosition, CONTROL_SIZE), 0, wxEXPAND);
    column->AddSpacer(SPACER);
    column->Add(new wxButton(mainPanel, wxID_OPEN, "Load preset", wxDefaultPosition, CONTROL_SIZE), 0, wxEXPAND);
    column->AddSpacer(SPACER);

    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(plot, 1, wxEXPAND);
    panelSizer->AddSpacer(SPACER);
    panelSizer->Add(column, 0, wxEXPAND);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(mainPanel, 1, wxEXPAND);
    frameSizer->Add(logText, 0, wxEXPAND);

    mainPanel->SetSizerAndFit(panelSizer);
    SetSizerAndFit(frameSizer);

    mainPanel->InitDialog();

    plot->SetXRange(0, 1);
    plot->SetYRange(0, 1);
    plot->SetTickSteps(0.1f, 0.1f);
    showValues = config.ReadBool(SHOW_VALUES_KEY, false);
    ApplyShowValues();

    wxLogMessage("%s", WELCOME_LINE);
    wxLogMessage("%s", COPYRIGHT_LINE);

    StartupConnection();
    UpdateCurves();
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
    fileMenu->Append(wxID_OPEN, "&Load Preset", "Load preset");
    fileMenu->Append(wxID_SAVE, "&Save Preset", "Save preset");
    fileMenu->Append(wxID_EXIT, "E&xit", "Quit this program");

    auto* viewMenu = new wxMenu;
    viewMenu->AppendCheckItem(ID_ALWAYS_ON_TOP, "Always on &Top\tCTRL-T", "Toggle 'Always on Top' feature");
    viewMenu->AppendCheckItem(ID_SHOW_VALUES, "Show &values", "Show the numbers on the plot's axes and at the live marker");

    auto* helpMenu = new wxMenu;
    helpMenu->Append(wxID_ABOUT, "&About...", "Show about dialog");

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(viewMenu, "&View");
    menuBar->Append(BuildPedalMenu(), "&Pedal");
    menuBar->Append(helpMenu, "&Help");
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
    auto addRow = [&](int row, const char* label, const std::function<wxWindow*()>& makeControl) {
        grid->Add(new wxStaticText(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0),
                  wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        grid->Add(makeControl(), wxGBPosition(row, 1), wxDefaultSpan, 0);
    };

    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        addRow(k, PARAMETER_LABELS[k], [&] {
            return sliders[s][k] = new wxSlider(page, SensorControlId(ID_FIRST_SLIDER, s) + k,
                                                sensors[s].parameters[k], 0, PARAMETER_MAX, wxDefaultPosition,
                                                CONTROL_SIZE, wxSL_HORIZONTAL);
        });
    }

    grid->Add(new wxButton(page, SensorControlId(ID_RESET_SENSITIVITY, s), "Reset sensitivity", wxDefaultPosition,
                           CONTROL_SIZE),
              wxGBPosition(9, 0), wxGBSpan(1, 2), wxEXPAND);

    auto list = [&](int id, const wxArrayString& entries, const wxValidator& validator) {
        return [&, id, entries]() -> wxWindow* {
            return new wxComboBox(page, SensorControlId(id, s), wxEmptyString, wxDefaultPosition, CONTROL_SIZE,
                                  entries, wxCB_READONLY, validator);
        };
    };
    SensorSettings& record = sensors[s];
    const wxMidiValidator channel(&record.midiChannel), message(&record.midiMessage), cc(&record.midiCC);
    const ListIndexValidator polarity(&record.jackPolarity);
    addRow(11, MIDI_CHANNEL_LABEL, list(ID_MIDI_CHANNEL, ChannelEntries(), channel));
    addRow(12, MIDI_MESSAGE_LABEL, list(ID_MIDI_MESSAGE, Entries(MESSAGE_LABELS), message));
    addRow(13, MIDI_CC_LABEL, list(ID_MIDI_CC, ControllerEntries(), cc));
    addRow(14, JACK_POLARITY_LABEL, list(ID_JACK_POLARITY, Entries(JACK_POLARITY_LABELS), polarity));

    page->SetSizerAndFit(grid);
}
