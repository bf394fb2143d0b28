#pragma once
// The program's only window: curve plot, sensor page, buttons, log pane and status bar.
// It builds the frame and owns the parts that do its jobs, each reaching the others through
// what it is given, not through the frame:
//   Settings         what is kept between starts (ui/settings/settings.*)
//   EditState        the values (their one writer), undo history, title, stored values (ui/editing/edit_state.*)
//   SensorPage       sliders, lists and their help; reports changes (ui/sensor_page/sensor_page.*)
//   CurveView        the plot, the live marker, View > Show values (ui/editing/curve_view.*)
//   EditingCommands  what an edit does; the Edit menu, Reset sensitivity (ui/editing/editing_commands.*)
//   UnitSupervisor   the unit: every request to it, connection, polling, the clean end
//                    (ui/unit/unit_supervisor.* over core/unit/supervisor.*)
//   PresetsAtHand    the File menu's library, recent presets and set list (ui/presets/presets_at_hand.*)
//   PresetCommands   Load, Save and Save As (ui/presets/preset_commands.*)
// Routing: each part Binds its own commands on the frame when it is made; the event table
// (ui/frame/event_table.cpp) routes only the frame's own handlers below. Keys that act
// wherever the focus is go through the frame's one key hook (OnCharHook), which offers them
// to the parts in a declared order.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/frame.h>

#include "core/unit/sensor_settings.h"
#include "ui/unit/unit_supervisor.h"
#include "ui/dialogs/unstored_settings_dialog.h"

class wxButton;
class wxCloseEvent;
class wxMenu;
class wxNotebook;
class wxPanel;
class wxTextCtrl;
class wxKeyEvent;

namespace midi_pedal {

class CurveView;
class EditingCommands;
class EditState;
class ModalDialogWatch;
class PermissionBar;
class PresetCommands;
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
    // While the unit's settings are read at start-up, the preset is applied after them.
    bool LoadPreset(const wxString& path);

    // Runs `call` once the start-up's read-back has ended (connected or not), or now when it
    // has: what must come after the unit's settings, in the log and in the window.
    void AfterStartupReadBack(std::function<void()> call);

    // The window has begun to close (its dialogs are being ended, or it is hidden and lets go
    // of the unit): nothing that arrives now (a handoff, a result, an answer) may act on it.
    bool Closing() const;

private:
    friend struct MainFrameProbe;  // tests inspect the window's state through it

    // construction (ui/frame/main_frame.cpp)
    void BuildMenuBar();
    void BuildLogPane();
    // The window while the start-up's read-back is under way: controls that take no edit and
    // a status that says so; and its end, once the first connection attempt has ended.
    void ShowReadingUnit(bool reading);
    void EndStartupReadBack();
    // The one key hook: keys offered to the parts before the focused control sees them.
    void OnCharHook(wxKeyEvent& event);

    // what the unit's supervision asks and tells (ui/frame/main_frame.cpp)
    SensorArray ValuesToSend() override;
    std::optional<std::size_t> AskForUnit(const std::vector<UnitInfo>& units) override;
    void ShowUnitStatus(const wxString& text) override;
    void UnitRefusedForPermission() override;
    void StoredSettingsRead(const UnitInfo& unit, const SensorArray& stored) override;
    void ReconnectedWithoutRestart(const UnitInfo& unit, const SensorArray& stored) override;
    void ConnectionAttemptEnded() override;
    void PedalReported(const InputReport& reply) override;

    // the window's own commands (ui/frame/window_commands.cpp)
    void OnMenuExit(wxCommandEvent& event);
    void OnToggleAlwaysOnTop(wxCommandEvent& event);
    void OnUpdateAlwaysOnTop(wxUpdateUIEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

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

    // what the unit runs against what it stores (ui/dialogs/unstored_settings.cpp)
    // A unit is attached and runs settings (the window's) that it does not store.
    bool UnitRunsUnstoredSettings() const;
    // The status bar's "Not stored in the unit", shown while that is so.
    void RefreshStoredStatus();
    void OnStatusBarClick(wxMouseEvent& event);
    // Before the window lets go of a unit that runs unstored settings: the user's answer, or
    // the one remembered from an earlier "Do not ask again".
    UnstoredAnswer DecideOnUnstoredSettings();

    // The parts. The supervisor is let go first (see the destructor), the others in the reverse
    // of this order: each goes before the parts it was given.
    // Every modal dialog, watched from before the first one (the unit choice at start-up) opens.
    std::unique_ptr<ModalDialogWatch> dialogs;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<EditState> edits;
    std::unique_ptr<SensorPage> sensorPage;
    std::unique_ptr<CurveView> curveView;
    std::unique_ptr<EditingCommands> editing;
    std::unique_ptr<UnitSupervisor> supervisor;
    std::unique_ptr<PresetsAtHand> presetsAtHand;  // library, recent presets, set list (File menu)
    std::unique_ptr<PresetCommands> presetCommands;

    // Controls, owned by the window tree.
    wxPanel* mainPanel = nullptr;
    wxNotebook* notebook = nullptr;
    wxTextCtrl* logText = nullptr;
    wxButton* makePermanentButton = nullptr;
    XYPlot* plot = nullptr;
    PermissionBar* permissionBar = nullptr;  // offers the udev rule while a unit is refused

    bool alwaysOnTop = false;
    bool unstoredShown = false;    // the status bar says "Not stored in the unit"
    bool unstoredSettled = false;  // closing goes on: the question about them was answered

    bool readingUnit = false;  // the start-up's read-back is under way
    std::vector<std::function<void()>> heldUntilRead;  // AfterStartupReadBack's calls, in order

    bool closing = false;      // hidden, letting go of the unit: the close goes on to its end
    bool closeForced = false;  // a close that may not be vetoed waits for dialogs to end

    wxDECLARE_EVENT_TABLE();
};

}  // namespace midi_pedal
