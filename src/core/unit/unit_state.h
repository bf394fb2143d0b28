#pragma once
// What the unit holds, as far as the exchanges that actually completed tell: the
// settings it reported as stored, and the settings of the last upload and whether that
// upload reached the end. Pure bookkeeping, fed by the session after each exchange.

#include <optional>

#include "core/unit/sensor_settings.h"

namespace midi_pedal {

class UnitState final {
public:
    enum class Upload {
        None,        // nothing sent since the unit was opened: its configuration is unknown
        Complete,    // the last upload reached its end: the unit runs LastUploaded()
        Incomplete,  // the last upload stopped part-way: the unit holds a mix
    };

    // A unit was opened, or the open one went away: nothing is known of it.
    void Reset();

    // The read-back reported these settings as stored.
    void StoredSettingsRead(const SensorArray& stored);

    // An upload of these settings begins; until it completes the unit holds a mix.
    void UploadStarted(const SensorArray& settings);
    void UploadCompleted();

    const std::optional<SensorArray>& Stored() const { return stored; }
    Upload LastUpload() const { return upload; }
    // The settings of the last upload (complete or not); empty before the first one.
    const std::optional<SensorArray>& LastUploaded() const { return uploaded; }

    // Whether the unit is known to run exactly these settings: the last upload
    // completed and carried the same stored fields.
    bool Runs(const SensorArray& settings) const;

private:
    std::optional<SensorArray> stored;
    std::optional<SensorArray> uploaded;
    Upload upload = Upload::None;
};

}  // namespace midi_pedal
