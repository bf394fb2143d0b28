#pragma once
// The virtual USB bus: the attached virtual units, the handles the program holds on
// them, reply timing and the faults the controls ask for. Behind both the hidapi
// functions and the control API.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <hidapi.h>

#include "pedal_model.h"
#include "report_log.h"
#include "virtual_pedal.h"

namespace midi_pedal {

namespace virtual_pedal {

using Clock = std::chrono::steady_clock;

// Bytes of an output report: report id 0 and 8 command bytes.
constexpr std::size_t OUTPUT_REPORT_BYTES = 9;

// One virtual unit on the bus, with its fault settings.
struct Unit {
    uint64_t id = 0;  // unique for the library's life; handles refer to it
    std::optional<std::wstring> product;
    std::wstring serial;
    std::string path;
    PedalModel model;

    bool plugged = true;
    int generation = 0;  // bumped by every unplug: older handles are dead

    std::chrono::milliseconds latency{0};
    int unplugCountdown = 0;  // > 0: unplug after that many more reports
    bool repliesDropped = false;
    int dropReplyCountdown = 0;  // > 0: no reply to that many-th report from now
    std::optional<Reply> replyContent;
    int replyLength = 8;
    int writeResult = 9;
    int openError = 0;
    ErrorText errorMode = ErrorText::Natural;
    std::wstring fixedErrorText;

    int pedalStep = 0;
    std::chrono::milliseconds sweepPeriod{0};  // 0: the pedal stays at pedalStep
    Clock::time_point sweepStart = Clock::now();
    // An imperfect pedal: its travel reaches only rawLow..rawHigh of the sensor (rawLow is
    // the heel's end, so rawLow > rawHigh runs backwards), the first and last deadZone steps
    // of travel read as the end, and every reading is off by up to jitter steps.
    int rawLow = 0;
    int rawHigh = CURVE_SIZE - 1;
    int deadZone = 0;
    int jitter = 0;
    uint32_t noise = 0x9E3779B9u;  // state of the jitter's generator

    std::string storeFile;
    int savedPermanentWrites = 0;

    std::vector<Exchange> history;
    int historyEpoch = 0;  // bumped when the history is cleared
};

// A reply on its way to the program.
struct PendingReply {
    Reply bytes{};
    Clock::time_point arrival;
    std::size_t historyIndex = 0;
    bool recorded = false;
    int historyEpoch = 0;
};

// Frees an enumeration list built by the bus.
void FreeInfoList(hid_device_info* list);

}  // namespace virtual_pedal

}  // namespace midi_pedal

// The handle hidapi's callers hold; opaque to them.
struct hid_device_ {
    uint64_t unitId = 0;
    int generation = 0;
    bool blocking = true;
    std::deque<midi_pedal::virtual_pedal::PendingReply> replies;
    std::optional<std::wstring> lastError;  // as hidapi records it; none means "Success"
    std::wstring shownError;                // keeps the text hid_error returned alive
    hid_device_info* info = nullptr;
};

namespace midi_pedal {

namespace virtual_pedal {

// The one bus of the process. All members lock; none sleeps while holding the lock.
class VirtualBus final {
public:
    static VirtualBus& Instance();

    // hidapi operations.
    hid_device_info* Enumerate(unsigned short vendorId, unsigned short productId);
    hid_device* Open(const char* path);
    int Write(hid_device* device, const unsigned char* data, size_t length);
    int Read(hid_device* device, unsigned char* data, size_t length, int milliseconds);
    void Close(hid_device* device);
    const wchar_t* LastError(hid_device* device);
    void SetDeviceError(hid_device* device, const std::wstring& text);
    hid_device_info* DeviceInfo(hid_device* device);

    // Controls (see virtual_pedal.h).
    void Reset();
    int AddUnit(std::optional<std::wstring> product);
    int UnitCount();
    std::string DevicePath(int unit);
    void Unplug(int unit);
    void Replug(int unit);
    bool IsPlugged(int unit);
    void SetPermanentConfig(int unit, const UnitConfig& config);
    void SetStoreFile(int unit, const std::string& path);
    void SetReportLog(const std::string& path);
    UnitConfig CurrentConfig(int unit);
    UnitConfig PermanentConfig(int unit);
    std::vector<Exchange> History(int unit);
    void ClearHistory(int unit);
    int OpenHandles(int unit);

    // Runs a change on one unit under the lock; false when there is no such unit.
    template <typename Change>
    bool Modify(int unit, Change change)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Unit* u = UnitAt(unit);
        if (!u)
            return false;
        change(*u);
        return true;
    }

    // Environment set-up for a preloaded library (environment.cpp).
    static bool IsPreloaded();
    void ConfigureFromEnvironment();
    void SetControlFile(const std::string& path);

private:
    VirtualBus() = default;

    // Applies the environment on first use unless the control API came first, and
    // picks up commands written to the control file since the last call.
    void OnHidCall();
    void PollControlFile();
    void ApplyControlLine(const std::string& line);

    Unit* UnitAt(int unit);
    Unit* UnitOf(const hid_device* device);
    bool IsAlive(const hid_device* device, const Unit* unit) const;
    int IndexOf(const Unit* unit) const;
    void UnplugLocked(Unit& unit);
    void ReplugLocked(Unit& unit);
    void SaveStoreIfChanged(Unit& unit);
    void LoadStore(Unit& unit);
    int PedalStep(const Unit& unit) const;
    // The sensor step the pedal reads at a travel position (0..127), imperfections included.
    static int SensorStep(Unit& unit, int travel);
    void SetGlobalError(const std::wstring& text);

    std::mutex mutex;
    std::vector<std::unique_ptr<Unit>> units;
    std::vector<hid_device*> handles;
    uint64_t nextUnitId = 1;
    bool configured = false;
    bool recordHistory = true;  // off when preloaded: the program may run for hours
    std::optional<std::wstring> globalError;
    std::wstring shownGlobalError;
    ReportLog log;

    std::string controlFile;
    int64_t controlFileStamp = -1;
    std::string controlFileSeen;  // the control file's text as last read: its lines acted
};

}  // namespace virtual_pedal

}  // namespace midi_pedal
