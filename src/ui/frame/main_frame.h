#pragma once
// The program's only window: curve plot, sensor page, buttons, log pane and status bar.
// It builds the frame, routes events to the parts it owns and shows their state:
//   Settings        what is kept between starts (ui/settings/settings.*)
//   EditState       values, undo history, title and preset name, stored values (ui/editing/edit_state.*)
//   SensorPage      sliders, lists and their help (ui/sensor_page/sensor_page.*)
//   UnitSupervisor  the unit: connection, upload, polling, the clean end (ui/unit/unit_supervisor.*)
// Its handlers are grouped by concern in ui/: editing.cpp, edit_menu.cpp, pedal_menu.cpp,
// calibration_command.cpp, curve_view.cpp, curve_shape_command.cpp and preset_commands.cpp;
// the File menu's library, recent presets and set list are PresetsAtHand's (ui/presets/presets_at_hand.h).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "core/unit/sensor_settings.h"
#include "ui/unit/unit_supervisor.h"
#include "ui/dialogs/unstored_settings_dialog.h"

class wxButton;
class wxCloseEvent;
class wxMenu;
class wxNotebook;
class wxPanel;
class wxTextCtrl;
class EditState;
class ModalDialogWatch;
class PermissionBar;
class PlotDescription;
class PresetsAtHand;
class SensorPage;
class Settings;
class XYPlot;

extern const char BASE_TITLE[];

class MidiMainFrame final : public wxFrame, private UnitView {
public:
    explicit MidiMainFrame(const wxString& title);
    ~MidiMainFrame() override;

    // Loads and applies a preset file (.mxs, or JSON when named *.json); reports its own
    // failures in the log. True when it was loaded.
    bool LoadPreset(const wxString& path);

    // The window has begun to close (its dialogs are being ended, or it is hidden and lets go
    // of the unit): nothing that arrives now (a handoff, a result, an answer) may act on it.
    bool Closing() const;

private:
    friend struct MainFrameProbe;  // tests inspect the window's state through it

    // construction (ui/frame/main_frame.cpp)
    void BuildMenuBar();
    void BuildLogPane();

    // what the unit's supervision asks and tells (ui/frame/main_frame.cpp)
    SensorArray ValuesToSend() override;
    std::optional<std::size_t> AskForUnit(const std::vector<UnitInfo>& units) override;
    void ShowUnitStatus(const wxString& text) override;
    void UnitRefusedForPermission() override;
    void StoredSettingsRead(const UnitInfo& unit, const SensorArray& stored) override;
    void ReconnectedWithoutRestart(const UnitInfo& unit, const SensorArray& stored) override;
    void ConnectionAttemptEnded() override;
    void PedalReported(const InputReport& reply) override;

    // the curve on the plot (ui/editing/curve_view.cpp)
    void UpdateCurves();  // copies the sliders into the records, recomputes the curves, plots them
    void TrackReading(int sensor, uint32_t reading);  // places the live marker
    void ApplyShowValues();  // tick labels, the marker's readout and number fields, as showValues says
    // The number fields beside the sliders: the window widens for them as far as the screen
    // allows, and the plot gives up the rest (ui/frame/main_frame.cpp).
    void ShowNumberFields(bool shown);
    void OnToggleShowValues(wxCommandEvent& event);
    void OnUpdateShowValues(wxUpdateUIEvent& event);
    void OnTrackTimer(wxTimerEvent& event);

    // editing (ui/frame/editing.cpp)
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
    void OnCloseWindow(wxCloseEvent& event);

    // the Edit menu (ui/editing/edit_menu.cpp)
    wxMenu* BuildEditMenu();
    // Shows values from the history, as an edit of the user's would.
    void ShowEditValues(const SensorArray& values);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnRevertToStored(wxCommandEvent& event);
    void OnUpdateRevertToStored(wxUpdateUIEvent& event);
    void OnSliderReleased(wxScrollEvent& event);

    // the Pedal menu (ui/unit/pedal_menu.cpp, ui/dialogs/calibration_command.cpp)
    wxMenu* BuildPedalMenu();
    void OnMakePermanent(wxCommandEvent& event);
    // The verified make-permanent of what the window shows; `done` learns whether the unit
    // now stores it.
    void StorePermanently(std::function<void(bool stored)> done = {});
    void OnUpdateMenuMakePermanent(wxUpdateUIEvent& event);
    void OnChooseUnit(wxCommandEvent& event);
    void OnReleaseUnit(wxCommandEvent& event);
    void OnUpdateReleaseUnit(wxUpdateUIEvent& event);
    void OnUnitInformation(wxCommandEvent& event);  // ui/unit/unit_information_command.cpp
    void OnCalibrate(wxCommandEvent& event);
    // Moves the Sensor Min and Sensor Max sliders of one sensor as one edit.
    void SetSensorRange(int sensor, int32_t sensorMin, int32_t sensorMax);

    // what the unit runs against what it stores (ui/dialogs/unstored_settings.cpp)
    // A unit is attached and runs settings (the window's) that it does not store.
    bool UnitRunsUnstoredSettings() const;
    // The status bar's "Not stored in the unit", shown while that is so.
    void RefreshStoredStatus();
    void OnStatusBarClick(wxMouseEvent& event);
    // Before the window lets go of a unit that runs unstored settings: the user's answer, or
    // the one remembered from an earlier "Do not ask again".
    UnstoredAnswer DecideOnUnstoredSettings();

    // presets (ui/presets/preset_commands.cpp)
    void OnSavePreset(wxCommandEvent& event);
    void OnLoadPreset(wxCommandEvent& event);
    void OnSavePresetAs(wxCommandEvent& event);
    bool SavePresetTo(const wxString& path);
    // Edit > Curve shape (ui/editing/curve_shape_command.cpp).
    wxMenu* BuildCurveShapeMenu();
    void OnCurveShape(wxCommandEvent& event);

    // The parts, in the order they are made; the supervisor goes first.
    // Every modal dialog, from before the first one (the unit choice at start-up) opens.
    std::unique_ptr<ModalDialogWatch> dialogs;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<EditState> edits;
    std::unique_ptr<SensorPage> sensorPage;
    std::unique_ptr<UnitSupervisor> supervisor;
    std::unique_ptr<PresetsAtHand> presetsAtHand;  // library, recent presets, set list (File menu)

    // Controls, owned by the window tree.
    wxPanel* mainPanel = nullptr;
    wxNotebook* notebook = nullptr;
    wxTextCtrl* logText = nullptr;
    wxButton* makePermanentButton = nullptr;
    XYPlot* plot = nullptr;
    std::unique_ptr<PlotDescription> plotDescription;  // the plot as a screen reader reads it
    PermissionBar* permissionBar = nullptr;  // offers the udev rule while a unit is refused

    bool alwaysOnTop = false;
    bool unstoredShown = false;    // the status bar says "Not stored in the unit"
    bool unstoredSettled = false;  // closing goes on: the question about them was answered
    bool showValues = false;  // View > Show values, remembered in the settings
    bool numberFieldsShown = false;
    wxSize plotMinWithoutFields;  // the plot's minimum before the number fields took room
    wxTimer trackTimer;       // clears the live marker when the pedal stops reporting

    bool closing = false;      // hidden, letting go of the unit: the close goes on to its end
    bool closeForced = false;  // a close that may not be vetoed waits for dialogs to end

    wxDECLARE_EVENT_TABLE();
};
