#pragma once
// The upload of the whole configuration, as a plain function.

#include <array>

#include "controller/sensor_settings.h"

struct hid_device_;
typedef struct hid_device_ hid_device;

// Sends every report of the upload in order; the first failure throws Error and
// abandons the rest. Without a device the first control change throws
// "No controllers found".
void UploadTo(hid_device* device, const SensorArray& sensors);
