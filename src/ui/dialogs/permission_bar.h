#pragma once
// The offer shown above the window when a unit is refused for want of permission: "Allow
// access..." runs the program's helper through pkexec, which installs the udev rule and
// applies it, so that the unit connects within seconds without being replugged. The helper
// runs beside the window's event loop, never in its way; its outcome is told in the log.

#include <wx/infobar.h>
#include <wx/string.h>

#include "ui/frame/ids.h"

namespace midi_pedal {

// The bar's one button.
constexpr int ALLOW_ACCESS_BUTTON_ID = ID_ALLOW_ACCESS;

class PermissionBar final : public wxInfoBar {
public:
    explicit PermissionBar(wxWindow* parent);
    ~PermissionBar() override;
    PermissionBar(const PermissionBar&) = delete;
    PermissionBar& operator=(const PermissionBar&) = delete;

    // A unit was refused for want of permission: the bar shows, unless it shows already.
    void Offer();
    // A unit connected: the offer is over.
    void Withdraw();
    // Whether the helper (and its password prompt) is running.
    bool HelperRunning() const { return helper != nullptr; }

private:
    class HelperProcess;

    void OnAllowAccess(wxCommandEvent& event);
    void HelperEnded(int status, const wxString& complaint);
    void SetButtonEnabled(bool enabled);
    void GrowWindowToShowAll();

    HelperProcess* helper = nullptr;  // deletes itself when the helper ends
};

}  // namespace midi_pedal
