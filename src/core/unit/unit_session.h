#pragma once
// One conversation with the pedal unit: finds units, owns the open device, runs the
// exchanges (read-back, upload, make-permanent, poll) and keeps the model of what the
// unit holds. No timers, no log, no dialogs: it returns results or throws Error, and
// whoever owns it decides what to show.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/unit/exchange.h"
#include "core/unit/report.h"
#include "core/unit/sensor_settings.h"
#include "core/unit/unit_description.h"
#include "core/unit/unit_info.h"
#include "core/unit/unit_state.h"

namespace midi_pedal {

// How an open failed.
struct OpenFailure {
    int error = 0;                  // the errno the open left behind
    bool permissionDenied = false;  // for want of permission on the device node
};

class UnitSession final {
public:
    UnitSession();
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    // The attached units, in enumeration order.
    static std::vector<UnitInfo> Enumerate();
    // The same, with each unit's maker and USB ids.
    static std::vector<UnitDescription> Describe();

    // Opens the unit, closing any open one first; on failure nothing is open and the
    // reason is returned.
    std::optional<OpenFailure> Open(const UnitInfo& unit);

    // Closes the open device, if any; what the unit held is no longer known.
    void Close();

    bool IsOpen() const { return channel.device != nullptr; }
    // The unit last opened (empty before the first open).
    const UnitInfo& Unit() const { return unit; }
    // The open device, for inspection; null when closed.
    hid_device* Device() const { return channel.device; }

    // A control change with the 1000 ms reply timeout; throws "No controllers found"
    // when nothing is open, and Error on any failure. The reply is not looked at.
    void SendControl(uint8_t status, uint8_t controller, uint8_t value);

    // A raw exchange with the 100 ms reply timeout; false on any failure.
    bool ExchangeReport(const OutputReport& report, InputReport& reply);

    // How a read-back takes a failed MIDI settings exchange.
    enum class MidiSettingsLoss {
        Tolerated,  // the records keep their MIDI fields (the window's read-back on connection)
        Fails,      // throws Error (a verification, which must see every field)
    };

    // Reads what the unit has stored for every active sensor (from the last index
    // down) into their records: the parameters (a reply that does not echo its question
    // gives the default) and the MIDI settings. A failed exchange throws Error and
    // changes no record. Recorded as the unit's stored settings.
    void ReadBack(SensorArray& sensors, MidiSettingsLoss loss = MidiSettingsLoss::Tolerated);

    // Sends the whole configuration of every active sensor; the first failure throws
    // Error and abandons the rest, and the unit is then known to hold a mix (LastUpload
    // says how far it got). With `firstReplyWithinMs`, a unit slower than that to answer
    // the first report stops the upload there (UnitTooSlow, upload.h).
    void Upload(const SensorArray& sensors, int firstReplyWithinMs = 0);

    // How far the last upload got: its reports, those written whole (the failing one among
    // them when only its reply was missing: the unit may have taken it) and those answered.
    struct UploadProgress {
        std::size_t reports = 0;
        std::size_t written = 0;
        std::size_t answered = 0;
    };
    const UploadProgress& LastUpload() const { return lastUpload; }

    // Tells the unit to store its current configuration; throws Error.
    void MakePermanent();

    // Makes these settings the unit's permanent ones and checks that they were stored:
    // uploads them first unless the unit is known to run them already (the last upload
    // completed and carried them), sends the store command, then reads the stored
    // settings back. Returns the line naming what was stored otherwise than sent
    // (StoredDifferencesLine), empty when everything matches; a failed exchange throws Error.
    std::string StorePermanently(const SensorArray& settings);

    // One poll: the reply, or nothing when the exchange failed.
    std::optional<InputReport> Poll();

    const UnitState& State() const { return state; }

private:
    struct DeviceCloser {
        void operator()(hid_device* device) const;
    };

    std::unique_ptr<hid_device, DeviceCloser> device;
    DeviceChannel channel;  // over device
    UnitInfo unit;
    UnitState state;
    UploadProgress lastUpload;
};

}  // namespace midi_pedal
