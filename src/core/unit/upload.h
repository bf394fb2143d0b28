#pragma once
// The upload of the whole configuration, as a plain function.

#include <array>

#include "core/unit/sensor_settings.h"

struct DeviceChannel;

// Sends every report of the upload in order; the first failure throws Error and
// abandons the rest. Without a device the first control change throws
// "No controllers found".
void UploadTo(DeviceChannel& channel, const SensorArray& sensors);
