// The hidapi C functions, answered by the virtual bus. The ones the program uses
// behave as hidapi's hidraw backend does; the rest are harmless.
#include <cstring>
#include <cwchar>

#include "virtual_bus.h"

namespace midi_pedal {

using virtual_pedal::VirtualBus;

namespace {

constexpr const wchar_t* NOT_SUPPORTED = L"not supported by the virtual pedal unit";

// Shared body of the three string getters: pick selects the field of the device's info, and the
// rest is common. Returns 0 on success and -1 on failure.
int CopyString(hid_device* device, const wchar_t* (*pick)(const hid_device_info&), wchar_t* string, size_t maxlen)
{
    // Checked first because the code below writes at string[maxlen - 1], which needs at least one
    // element.
    if (!string || maxlen == 0) {
        VirtualBus::Instance().SetDeviceError(device, L"Zero buffer/length");
        return -1;
    }
    const hid_device_info* info = VirtualBus::Instance().DeviceInfo(device);
    if (!info)
        return -1;
    const wchar_t* text = pick(*info);
    if (text) {
        std::wcsncpy(string, text, maxlen);
        // wcsncpy writes no terminator when the text fills the buffer, so the last element is
        // overwritten with one: "Pedal" with maxlen 4 comes out as "Ped".
        string[maxlen - 1] = L'\0';
    } else {
        // A field without a string is success with an empty result, not an error.
        string[0] = L'\0';
    }
    return 0;
}

// Records the reason against the device and reports failure, so that each unsupported call answers
// alike.
int Unsupported(hid_device* device)
{
    VirtualBus::Instance().SetDeviceError(device, NOT_SUPPORTED);
    return -1;
}

}  // namespace

}  // namespace midi_pedal

using namespace midi_pedal;

extern "C" {

// There is nothing to prepare: the functions below reach the bus through Instance() themselves.
HID_API_EXPORT int HID_API_CALL hid_init(void)
{
    return 0;
}

HID_API_EXPORT int HID_API_CALL hid_exit(void)
{
    return 0;
}

HID_API_EXPORT hid_device_info* HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    return VirtualBus::Instance().Enumerate(vendor_id, product_id);
}

HID_API_EXPORT void HID_API_CALL hid_free_enumeration(hid_device_info* devs)
{
    virtual_pedal::FreeInfoList(devs);
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                 const wchar_t* serial_number)
{
    hid_device_info* list = hid_enumerate(vendor_id, product_id);
    const char* path = nullptr;
    // Takes the first entry that fits, in list order. A null serial number accepts any entry; with
    // one given, an entry without a serial number never matches.
    for (hid_device_info* info = list; info && !path; info = info->next)
        if (!serial_number || (info->serial_number && std::wcscmp(serial_number, info->serial_number) == 0))
            path = info->path;
    // The path points into the enumerated list, so the device has to be opened before the list is
    // freed. Without a match nothing is opened and the result is null.
    hid_device* device = path ? hid_open_path(path) : nullptr;
    hid_free_enumeration(list);
    return device;
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path)
{
    return VirtualBus::Instance().Open(path);
}

HID_API_EXPORT int HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    return VirtualBus::Instance().Write(dev, data, length);
}

HID_API_EXPORT int HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length,
                                                 int milliseconds)
{
    return VirtualBus::Instance().Read(dev, data, length, milliseconds);
}

HID_API_EXPORT int HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    // A blocking device passes -1, hidapi's timeout for waiting without limit; otherwise 0 asks
    // for an immediate answer. A null device also takes 0, which keeps the flag from being read
    // through it.
    return hid_read_timeout(dev, data, length, dev && dev->blocking ? -1 : 0);
}

HID_API_EXPORT int HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
{
    // The flag is stored inverted, and hid_read is what consults it; hid_read_timeout goes by its
    // own argument. A null device is ignored and still returns 0.
    if (dev)
        dev->blocking = nonblock == 0;
    return 0;
}

HID_API_EXPORT int HID_API_CALL hid_send_feature_report(hid_device* dev, const unsigned char*, size_t)
{
    return Unsupported(dev);
}

HID_API_EXPORT int HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char*, size_t)
{
    return Unsupported(dev);
}

HID_API_EXPORT int HID_API_CALL hid_get_input_report(hid_device* dev, unsigned char*, size_t)
{
    return Unsupported(dev);
}

HID_API_EXPORT void HID_API_CALL hid_close(hid_device* dev)
{
    VirtualBus::Instance().Close(dev);
}

HID_API_EXPORT int HID_API_CALL hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return CopyString(
        dev, [](const hid_device_info& info) -> const wchar_t* { return info.manufacturer_string; }, string, maxlen);
}

HID_API_EXPORT int HID_API_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return CopyString(
        dev, [](const hid_device_info& info) -> const wchar_t* { return info.product_string; }, string, maxlen);
}

HID_API_EXPORT int HID_API_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return CopyString(
        dev, [](const hid_device_info& info) -> const wchar_t* { return info.serial_number; }, string, maxlen);
}

HID_API_EXPORT hid_device_info* HID_API_CALL hid_get_device_info(hid_device* dev)
{
    // This is the entry CopyString reads from without freeing it. As in hidapi, it is not the
    // caller's to pass to hid_free_enumeration.
    return VirtualBus::Instance().DeviceInfo(dev);
}

HID_API_EXPORT int HID_API_CALL hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t)
{
    return Unsupported(dev);
}

HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev)
{
    return VirtualBus::Instance().LastError(dev);
}

HID_API_EXPORT const hid_api_version* HID_API_CALL hid_version(void)
{
    // Static, so the returned pointer stays valid after the call. The numbers are those of the
    // hidapi header used for the build.
    static const hid_api_version version = {HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
    return &version;
}

HID_API_EXPORT const char* HID_API_CALL hid_version_str(void)
{
    return HID_API_VERSION_STR;
}

}  // extern "C"
