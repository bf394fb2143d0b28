#pragma once
// The program's only window: curve plot, sensor page, buttons, log pane and status bar.
// It owns the unit session (controller/) and decides what the log and the controls show.
// Its members are defined in the folder of the subsystem they belong to:
//   ui/          construction, event table, editing handlers, validation, and the
//                supervision of the unit over its session (unit_supervision.cpp)
//   curve/       UpdateCurves and TrackReading
//   presets/     Save, Load and LoadPreset

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "controller/report.h"
#include "controller/sensor_settings.h"
#include "controller/unit_info.h"
#include "controller/unit_lock.h"
#include "controller/unit_worker.h"
#include "ui/edit_history.h"
#include "ui/failure_streak.h"

class wxButton;
class wxMenu;
class wxNotebook;
class wxPanel;
class wxSlider;
class wxTextCtrl;
class wxValidator;
class UnitSession;
class CalibrationDialog;
class PermissionBar;
class wxCloseEvent;
class XYPlot;
struct ConnectOutcome;

extern const char BASE_TITLE[];

class MidiMainFrame final : public wxFrame {
public:
    MidiMainFrame();  // for dynamic creation only: builds no controls
    explicit MidiMainFrame(const wxString& title);
    ~MidiMainFrame() override;

    // Loads and applies a preset file; reports its own failures in the log.
    void LoadPreset(const wxString& path);

    // One complete connection attempt; true when a unit was opened and read back.
    bool ConnectController();

    // Sends the whole configuration of every active sensor.
    void UploadSettings();

    // Copies the sliders into the records, recomputes the curves and plots them.
    void UpdateCurves();

    // Places the live marker for one polled reading.
    void TrackReading(int sensor, uint32_t reading);

    // Refuses MIDI assignments that two active sensors would share.
    bool CheckMidiAssignment(wxValidator* validator);

    // Control-change exchange (1000 ms reply timeout); throws Error.
    void SendControl(uint8_t status, uint8_t controller, uint8_t value);

    // Raw exchange (100 ms reply timeout); false on any failure.
    bool ExchangeReport(const OutputReport& report, InputReport& reply);

private:
    friend struct MainFrameProbe;  // tests inspect the window's state through it

    // construction (ui/main_frame.cpp)
    void BuildMenuBar();
    void BuildLogPane();
    void BuildSensorPage(int sensor);
    void StartupConnection();

    // unit supervision (ui/unit_supervision.cpp). The exchanges run on the unit worker's
    // thread; each request's result comes back here as a continuation. With `wait`, a
    // request is waited for and its result handled before the call returns.
    struct UnitChoice {
        std::size_t index;
        bool asked;  // the user picked it in the choice dialog
    };
    void Request(UnitWorker::Task task, bool wait, UnitWorker::Kind kind = UnitWorker::Kind::Other);
    void DeliverUnitResult(UnitWorker::Continuation continuation);  // any thread
    void RunUnitResults();
    void WaitForUnit();
    std::optional<UnitChoice> PickUnit(const std::vector<UnitInfo>& units);
    void BeginConnection(bool wait);
    void ConnectTo(const std::vector<UnitInfo>& units, UnitChoice choice, bool wait);
    bool FinishConnection(const ConnectOutcome& outcome);
    void EndConnectionAttempt(bool connectedNow);
    void RequestUpload(bool wait);
    void PollController();
    void OnPollResult(const std::optional<InputReport>& reply);
    void OnTimer(wxTimerEvent& event);

    // the Pedal menu (ui/pedal_menu.cpp)
    wxMenu* BuildPedalMenu();
    void OnMakePermanent(wxCommandEvent& event);
    void OnUpdateMenuMakePermanent(wxUpdateUIEvent& event);
    void OnChooseUnit(wxCommandEvent& event);
    void OnUnitInformation(wxCommandEvent& event);  // ui/unit_information_command.cpp

    // help on the controls (ui/control_help_frame.cpp)
    void RefreshControlHelp();                 // every tooltip, with the current values
    void ShowSliderStatus(int sliderId);       // "Bending: 172" in status field 0 for a while
    void OnStatusTimer(wxTimerEvent& event);
    void ApplyShowValues();  // tick labels and the marker's readout, as showValues says
    void OnToggleShowValues(wxCommandEvent& event);
    void OnUpdateShowValues(wxUpdateUIEvent& event);

    // calibration (ui/calibration_command.cpp)
    void OnCalibrate(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    // Moves the Sensor Min and Sensor Max sliders of one sensor as one edit.
    void SetSensorRange(int sensor, int32_t sensorMin, int32_t sensorMax);

    // the Edit menu and the edit history (ui/edit_menu.cpp)
    wxMenu* BuildEditMenu();
    // Records the change the window now shows as a step named `name`; with a burst key
    // (the slider's identifier) the step grows with further changes of that control.
    void RecordStep(const wxString& name, int burstKey = 0);
    // The window's values change without a step of their own (a read-back of the unit).
    void ValuesReplaced();
    // Sets the records' stored fields and the controls to these values; raises no event.
    void SetControlValues(const SensorArray& values);
    // Shows values from the history, as an edit of the user's would.
    void ShowEditValues(const SensorArray& values);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnRevertToStored(wxCommandEvent& event);
    void OnUpdateRevertToStored(wxUpdateUIEvent& event);
    void OnBurstTimer(wxTimerEvent& event);
    void OnSliderReleased(wxScrollEvent& event);

    // editing (ui/editing.cpp)
    void OnSliderChanged(wxCommandEvent& event);
    // What every edit brings: the curve, the upload 250 ms later, "Make permanent", the mark.
    void ValuesEdited();
    void OnListSelected(wxCommandEvent& event);
    void OnUpdateMidiCcList(wxUpdateUIEvent& event);
    void OnResetSensitivity(wxCommandEvent& event);
    void OnMenuExit(wxCommandEvent& event);
    void OnToggleAlwaysOnTop(wxCommandEvent& event);
    void OnUpdateAlwaysOnTop(wxUpdateUIEvent& event);
    void OnAbout(wxCommandEvent& event);

    // presets (presets/preset_commands.cpp)
    void OnSavePreset(wxCommandEvent& event);
    void OnLoadPreset(wxCommandEvent& event);
    bool SavePresetTo(const wxString& path);
    void ShowPresetName(const wxString& path);
    void ShowBaseTitle();

    // Editing state the title and the reconnection follow.
    bool titleNamesPreset = false;
    bool modified = false;    // edited since the preset in the title was loaded or saved
    bool ownValues = false;   // edited or loaded since the unit's stored settings were read
    wxString presetTitle;     // the title naming the preset, without the mark
    SensorArray presetValues{};  // the values as the preset in the title was loaded or saved

    // Undo and redo. `shownValues` are the values as of the newest change the history knows
    // of: the next step's values before it.
    EditHistory history;
    SensorArray shownValues{};
    wxTimer burstTimer;  // ends a burst of changes of one slider a second after the last
    // What the unit reported as stored: its last read-back or the verified make-permanent.
    std::optional<SensorArray> storedInUnit;

    // Supervision state.
    FailureStreak openFailures;      // a unit that refuses to open
    FailureStreak readBackFailures;  // a unit that opens but does not answer the read-back
    std::vector<std::string> declinedUnits;  // the attached set when the choice was cancelled or failed

    SensorArray sensors;
    // The unit the window has open, held against brk-pedal; taken and released by the
    // worker's tasks only, around opening and closing the device.
    UnitLock unitLock;
    bool unitInUseTold = false;  // window thread: "in use" was logged for the current wait
    // Offers to install the udev rule while a unit is refused for want of permission.
    PermissionBar* permissionBar = nullptr;
    // Owns the unit session; closes the unit's device when the window goes.
    std::unique_ptr<UnitWorker> worker;
    std::mutex unitResultsMutex;
    std::deque<UnitWorker::Continuation> unitResults;  // delivered, not yet run
    int unitRequestsInFlight = 0;  // requested, result not yet handled
    bool connected = false;        // as the last result said
    bool connecting = false;       // a connection attempt is under way
    bool closing = false;

    // Calibration state: the dialog while it runs, which is handed every poll's result.
    CalibrationDialog* calibrationDialog = nullptr;
    std::function<void(const std::optional<InputReport>&)> pollHook;
    bool closeAfterCalibration = false;  // the window was closed while the dialog ran

    wxFileConfig config;
    wxPanel* mainPanel = nullptr;
    wxNotebook* notebook = nullptr;
    std::array<wxPanel*, SENSOR_COUNT> pages{};
    wxTextCtrl* logText = nullptr;
    std::array<std::array<wxSlider*, PARAMETER_COUNT>, SENSOR_COUNT> sliders{};
    wxButton* makePermanentButton = nullptr;
    XYPlot* plot = nullptr;
    bool alwaysOnTop = false;
    bool showValues = false;  // View > Show values, remembered in the configuration store

    wxTimer uploadTimer;
    wxTimer pollTimer;
    wxTimer trackTimer;
    wxTimer statusTimer;  // clears a moved slider's status text

    wxDECLARE_DYNAMIC_CLASS(MidiMainFrame);
    wxDECLARE_EVENT_TABLE();
};
