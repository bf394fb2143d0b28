#pragma once
// The program's only contact with hidapi: enumeration, open, close, report write,
// reply read and the last-error text.

#include <string>
#include <vector>

#include "core/unit/report.h"
#include "core/unit/unit_description.h"
#include "core/unit/unit_info.h"

struct hid_device_;
typedef struct hid_device_ hid_device;

namespace midi_pedal {

// The attached units with the controller's vendor and product id, in enumeration order.
std::vector<UnitInfo> EnumerateUnits();

// The same units with their maker and USB ids, for a report on them.
std::vector<UnitDescription> DescribeUnits();

// Opens a unit by its path; on failure returns null and sets error to the errno
// the open left behind.
hid_device* OpenDevice(const std::string& path, int& error);

// Whether a failed open was for want of permission: by the errno it left, or failing
// that by asking the system whether the path may be opened for reading and writing.
bool IsPermissionDenied(int error, const std::string& path);

void CloseDevice(hid_device* device);

// hid_write of the 9-byte report; returns hidapi's count.
int WriteReport(hid_device* device, const OutputReport& report);

// hid_read_timeout of one 8-byte reply; returns hidapi's count (0 on timeout).
int ReadReply(hid_device* device, InputReport& reply, int timeoutMs);

// The device's last-error text as narrow text; empty when hidapi has none.
std::string LastErrorText(hid_device* device);

}  // namespace midi_pedal
