#pragma once
// The program's only contact with hidapi: enumeration, open, close, report write,
// reply read and the last-error text.

#include <string>
#include <vector>

#include "controller/report.h"

struct hid_device_;
typedef struct hid_device_ hid_device;

// One attached unit as enumeration lists it.
struct ControllerEntry {
    std::string name;  // USB product string as narrow text; empty when the unit reports none
    std::string path;  // what is opened
};

// The attached units with the controller's vendor and product id, in enumeration order.
std::vector<ControllerEntry> EnumerateControllers();

// Opens a unit by its path; on failure returns null and sets error to the errno
// the open left behind.
hid_device* OpenController(const std::string& path, int& error);

// Whether a failed open was for want of permission: by the errno it left, or failing
// that by asking the system whether the path may be opened for reading and writing.
bool IsPermissionDenied(int error, const std::string& path);

void CloseController(hid_device* device);

// hid_write of the 9-byte report; returns hidapi's count.
int WriteReport(hid_device* device, const OutputReport& report);

// hid_read_timeout of one 8-byte reply; returns hidapi's count (0 on timeout).
int ReadReply(hid_device* device, InputReport& reply, int timeoutMs);

// The device's last-error text as narrow text; empty when hidapi has none.
std::string LastErrorText(hid_device* device);
