// The hidapi calls of the program, all of them.
#include "core/unit/hid_link.h"

#include <cerrno>
#include <mutex>

#include <hidapi.h>
#include <unistd.h>

#include "core/unit/narrow_text.h"
#include "core/unit/usb_ids.h"

namespace midi_pedal {

namespace {

// hidapi keeps one process-wide error text that enumeration and opening both replace (free,
// then assign) and its initialisation, while an open device's reads, writes and close touch
// that device alone. Enumeration may run on a thread of its own (the unit choice finds the
// attached units while the worker exchanges with the open one), so these calls take turns;
// hidraw's enumeration reads udev's sysfs attributes and opens no device node, so it never
// touches a device another thread has open.
std::mutex& HidGlobalState()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::vector<UnitInfo> EnumerateUnits()
{
    std::vector<UnitInfo> units;
    const std::lock_guard<std::mutex> lock(HidGlobalState());
    hid_device_info* list = hid_enumerate(CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID);
    for (const hid_device_info* info = list; info; info = info->next)
        units.push_back(UnitInfo{info->path ? info->path : "", NarrowText(info->product_string),
                                 NarrowText(info->serial_number)});
    hid_free_enumeration(list);
    return units;
}

std::vector<UnitDescription> DescribeUnits()
{
    std::vector<UnitDescription> units;
    const std::lock_guard<std::mutex> lock(HidGlobalState());
    hid_device_info* list = hid_enumerate(CONTROLLER_VENDOR_ID, CONTROLLER_PRODUCT_ID);
    for (const hid_device_info* info = list; info; info = info->next)
        units.push_back(UnitDescription{
            UnitInfo{info->path ? info->path : "", NarrowText(info->product_string), NarrowText(info->serial_number)},
            NarrowText(info->manufacturer_string), info->vendor_id, info->product_id});
    hid_free_enumeration(list);
    return units;
}

hid_device* OpenDevice(const std::string& path, int& error)
{
    const std::lock_guard<std::mutex> lock(HidGlobalState());
    errno = 0;
    hid_device* device = hid_open_path(path.c_str());
    error = device ? 0 : errno;
    return device;
}

bool IsPermissionDenied(int error, const std::string& path)
{
    if (error == EACCES || error == EPERM)
        return true;
    if (access(path.c_str(), R_OK | W_OK) == 0)
        return false;
    return errno == EACCES || errno == EPERM;
}

void CloseDevice(hid_device* device)
{
    hid_close(device);
}

int WriteReport(hid_device* device, const OutputReport& report)
{
    return hid_write(device, report.data(), report.size());
}

int ReadReply(hid_device* device, InputReport& reply, int timeoutMs)
{
    return hid_read_timeout(device, reply.data(), reply.size(), timeoutMs);
}

std::string LastErrorText(hid_device* device)
{
    return NarrowText(hid_error(device));
}

}  // namespace midi_pedal
