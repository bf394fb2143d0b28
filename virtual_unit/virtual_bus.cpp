// The virtual bus: enumeration, handles, reply timing and injected faults.
#include "virtual_bus.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <thread>

#include "core/unit/usb_ids.h"
#include "store_file.h"

namespace midi_pedal {

namespace virtual_pedal {

namespace {

// Stands in for hidapi's device layer: it lists simulated units, opens handles on them and passes
// each written report to the unit's model. Write computes the reply at once and queues it on the
// handle with an arrival time, and Read waits for that time before handing it out. Handles refer
// to units by id and plug generation, not by pointer, so they can outlive an unplug or a reset.
// One mutex guards units, handles, log and errors; it is released while Read waits. Functions in
// the last section expect it to be held already.
constexpr const wchar_t* MANUFACTURER = L"Brannick";
constexpr const wchar_t* DISCONNECTED_READ = L"hid_read_timeout: unexpected poll error (device disconnected)";
constexpr unsigned short RELEASE_NUMBER = 0x0100;
constexpr unsigned short VENDOR_USAGE_PAGE = 0xFF00;

// The texts hidapi builds are ASCII; widening byte by byte is enough for them.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::wstring ErrnoText(int error)
{
    return Widen(std::strerror(error));
}

// Allocated with calloc, which also supplies the terminating zero. The caller owns the copy, and
// null means that memory ran out.
wchar_t* CopyWide(const std::wstring& text)
{
    auto* copy = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    if (copy)
        std::wmemcpy(copy, text.c_str(), text.size());
    return copy;
}

// hidapi's callers free enumeration entries with free(): allocate them the same way.
hid_device_info* NewInfo(const Unit& unit)
{
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (!info)
        return nullptr;
    info->path = strdup(unit.path.c_str());
    info->vendor_id = CONTROLLER_VENDOR_ID;
    info->product_id = CONTROLLER_PRODUCT_ID;
    info->serial_number = CopyWide(unit.serial);
    info->release_number = RELEASE_NUMBER;
    info->manufacturer_string = CopyWide(MANUFACTURER);
    // A unit without a product text reports a null pointer, not an empty string.
    info->product_string = unit.product ? CopyWide(*unit.product) : nullptr;
    info->usage_page = VENDOR_USAGE_PAGE;
    info->usage = 1;
    info->interface_number = 0;
    info->next = nullptr;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

}  // namespace

// Frees the strings of each entry as well as the entry, and accepts null. The next pointer is read
// before its entry is freed.
void FreeInfoList(hid_device_info* list)
{
    while (list) {
        hid_device_info* next = list->next;
        std::free(list->path);
        std::free(list->serial_number);
        std::free(list->manufacturer_string);
        std::free(list->product_string);
        std::free(list);
        list = next;
    }
}

VirtualBus& VirtualBus::Instance()
{
    // Never destroyed: the program may still close its device while statics go away.
    static VirtualBus* bus = new VirtualBus;
    return *bus;
}

// --- hidapi operations --------------------------------------------------------------

void VirtualBus::OnHidCall()
{
    // Takes the mutex itself, so hidapi operations call it before they lock; calling it with the
    // lock held would deadlock.
    bool fromEnvironment = false;
    bool watchControlFile = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fromEnvironment = !configured;
        // Set under the lock, so that of several first calls just one reads the environment.
        configured = true;
        watchControlFile = !controlFile.empty();
    }
    // Linked into a test, the bus starts empty and the test sets it up; preloaded into
    // the program, it takes its set-up from the environment.
    if (fromEnvironment && IsPreloaded()) {
        // Runs with the mutex released. The control file is looked up again afterwards, as the
        // set-up may have named one.
        ConfigureFromEnvironment();
        std::lock_guard<std::mutex> lock(mutex);
        watchControlFile = !controlFile.empty();
    }
    if (watchControlFile)
        PollControlFile();
}

hid_device_info* VirtualBus::Enumerate(unsigned short vendorId, unsigned short productId)
{
    OnHidCall();
    std::lock_guard<std::mutex> lock(mutex);
    globalError.reset();
    // An id of 0 matches any vendor or product.
    const bool matches = (vendorId == 0 || vendorId == CONTROLLER_VENDOR_ID) &&
                         (productId == 0 || productId == CONTROLLER_PRODUCT_ID);
    hid_device_info* first = nullptr;
    hid_device_info* last = nullptr;
    for (const auto& unit : units) {
        // Unplugged units stay in the list of units but are not reported, so the indexes of the
        // others do not shift.
        if (!matches || !unit->plugged)
            continue;
        hid_device_info* info = NewInfo(*unit);
        if (!info)
            break;
        (last ? last->next : first) = info;
        last = info;
    }
    // An empty result also sets the global error, worded by whether the caller had asked for
    // particular ids.
    if (!first)
        SetGlobalError(vendorId == 0 && productId == 0 ? L"No HID devices found in the system."
                                                       : L"No HID devices with requested VID/PID found in the system.");
    return first;
}

hid_device* VirtualBus::Open(const char* path)
{
    OnHidCall();
    std::lock_guard<std::mutex> lock(mutex);
    globalError.reset();
    // A null path is treated as an empty one.
    const std::string wanted = path ? path : "";
    Unit* unit = nullptr;
    for (const auto& u : units)
        if (u->path == wanted)
            unit = u.get();

    int error = 0;
    // Being unplugged comes before an injected open error, so an absent unit gives ENOENT whatever
    // fault is set.
    if (!unit || !unit->plugged)
        error = ENOENT;
    else if (unit->openError != 0)
        error = unit->openError;
    if (error != 0) {
        SetGlobalError(L"Failed to open a device with path '" + Widen(wanted) + L"': " + ErrnoText(error));
        if (unit)
            log.Line("unit " + std::to_string(IndexOf(unit)) + " open failed: " + std::strerror(error));
        errno = error;  // last, as open(2) would leave it
        return nullptr;
    }

    auto* device = new hid_device_;
    device->unitId = unit->id;
    // Remembers which plugging this handle belongs to. Unplugging raises the unit's generation, so
    // the handle stays dead even after the unit is plugged in again.
    device->generation = unit->generation;
    handles.push_back(device);
    log.Line("unit " + std::to_string(IndexOf(unit)) + " opened");
    return device;
}

int VirtualBus::Write(hid_device* device, const unsigned char* data, size_t length)
{
    OnHidCall();
    std::lock_guard<std::mutex> lock(mutex);
    if (!device)
        return -1;
    device->lastError.reset();
    if (!data || length == 0) {
        device->lastError = ErrnoText(EINVAL);
        return -1;
    }
    Unit* unit = UnitOf(device);
    if (!IsAlive(device, unit)) {
        device->lastError = ErrnoText(ENODEV);
        if (unit)
            log.Line("unit " + std::to_string(IndexOf(unit)) + " > " + HexBytes(data, length) +
                     " (write failed: unplugged)");
        return -1;
    }

    const std::string name = "unit " + std::to_string(IndexOf(unit));
    // Holds the report as sent, cut or padded with zeros to the size of the array.
    Exchange exchange;
    std::copy_n(data, std::min(length, exchange.report.size()), exchange.report.begin());

    // A unit whose output report is not 8 data bytes long: the report goes nowhere.
    if (unit->writeResult != static_cast<int>(OUTPUT_REPORT_BYTES)) {
        exchange.writeResult = unit->writeResult < 0 ? -1 : unit->writeResult;
        // Recorded without a reply, because the model never sees this report.
        if (recordHistory)
            unit->history.push_back(exchange);
        log.Line(name + " > " + HexBytes(data, length) + " (write returned " + std::to_string(exchange.writeResult) +
                 ")");
        if (unit->writeResult < 0)
            device->lastError = ErrnoText(EIO);
        return exchange.writeResult;
    }

    Command command{};
    // Skips the report id, so the command's byte 0 is the report's byte 1.
    std::copy_n(exchange.report.begin() + 1, command.size(), command.begin());
    // The pedal's position is refreshed before the command is handled, so a poll answers with the
    // position at the time of the write.
    unit->model.SetPedalStep(SensorStep(*unit, PedalStep(*unit)));
    const Reply reply = unit->model.Handle(command);
    SaveStoreIfChanged(*unit);

    exchange.writeResult = static_cast<int>(length);
    if (recordHistory)
        unit->history.push_back(exchange);
    log.Line(name + " > " + HexBytes(data, length));

    // Counts down successful writes: a value of 1 unplugs the unit on this one. The model has
    // already applied the command and the write still succeeds, but no reply is queued.
    if (unit->unplugCountdown > 0 && --unit->unplugCountdown == 0) {
        UnplugLocked(*unit);
        return static_cast<int>(length);
    }
    // A value of 3 loses the reply to the third write from now, and that one alone. The command
    // itself has already taken effect.
    const bool dropOne = unit->dropReplyCountdown > 0 && --unit->dropReplyCountdown == 0;
    if (!unit->repliesDropped && !dropOne) {
        PendingReply pending;
        // A fixed reply content replaces the model's answer but not its effect on the
        // configuration.
        pending.bytes = unit->replyContent ? *unit->replyContent : reply;
        pending.arrival = Clock::now() + unit->latency;
        pending.recorded = recordHistory;
        // Says where Read is to fill in the reply. It is used only if this exchange was recorded
        // and the history has not been cleared since.
        pending.historyIndex = unit->history.size() - 1;
        pending.historyEpoch = unit->historyEpoch;
        device->replies.push_back(pending);
    }
    return static_cast<int>(length);
}

namespace {

// A reply arrives when its latency is up, not when the scheduler next looks: a timed sleep
// here wakes 50-100 us late, which over an upload's 274 exchanges would make the unit
// itself several percent slower than the latency it was given. Sleep most of the way,
// then yield until the moment.
void WaitUntilPrecisely(Clock::time_point moment)
{
    // The last 200 microseconds are spent yielding, which costs some processor time in exchange
    // for a punctual return.
    constexpr auto WAKE_UP_MARGIN = std::chrono::microseconds(200);
    if (moment - Clock::now() > WAKE_UP_MARGIN)
        std::this_thread::sleep_until(moment - WAKE_UP_MARGIN);
    while (Clock::now() < moment)
        std::this_thread::yield();
}

}  // namespace

int VirtualBus::Read(hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    OnHidCall();
    std::unique_lock<std::mutex> lock(mutex);
    if (!device)
        return -1;
    device->lastError.reset();
    Unit* unit = UnitOf(device);
    if (!IsAlive(device, unit)) {
        device->lastError = DISCONNECTED_READ;
        if (unit)
            log.Line("unit " + std::to_string(IndexOf(unit)) + " read failed: unplugged");
        return -1;
    }
    const std::string name = "unit " + std::to_string(IndexOf(unit));

    // A blocking read with nothing on its way would wait forever: nothing else
    // ever arrives from this unit, so it returns at once instead.
    const Clock::time_point start = Clock::now();
    // A negative timeout counts as 0 here, so the sleep below ends at once.
    const Clock::time_point deadline = start + std::chrono::milliseconds(std::max(milliseconds, 0));
    const bool waitsForever = milliseconds < 0;

    // A reply due after the deadline stays queued: with 5 ms of latency, a read of 2 ms returns 0
    // and a later read can still collect it.
    if (device->replies.empty() || (!waitsForever && device->replies.front().arrival > deadline)) {
        lock.unlock();
        std::this_thread::sleep_until(deadline);
        lock.lock();
        log.Line(name + " no reply within " + std::to_string(std::max(milliseconds, 0)) + " ms");
        return 0;
    }

    const Clock::time_point arrival = device->replies.front().arrival;
    // Released during the wait so that other threads can use the bus, for example to unplug this
    // unit.
    lock.unlock();
    WaitUntilPrecisely(arrival);
    lock.lock();

    // Looked up afresh, since a reset during the wait may have destroyed the unit.
    unit = UnitOf(device);
    if (!IsAlive(device, unit)) {
        device->lastError = DISCONNECTED_READ;
        return -1;
    }
    const PendingReply pending = device->replies.front();
    device->replies.pop_front();
    // The count is the smallest of the caller's buffer, the reply and the unit's set reply length,
    // so a short reply can be simulated.
    const std::size_t count = std::min({length, pending.bytes.size(), static_cast<std::size_t>(unit->replyLength)});
    std::copy_n(pending.bytes.begin(), count, data);
    // If the history was cleared after the write, the index could point to a newer exchange; the
    // epoch check prevents the reply from landing there. The full reply is recorded even when the
    // caller got fewer bytes.
    if (pending.recorded && pending.historyEpoch == unit->historyEpoch && pending.historyIndex < unit->history.size())
        unit->history[pending.historyIndex].reply = pending.bytes;
    log.Line(name + " < " + HexBytes(data, count));
    return static_cast<int>(count);
}

void VirtualBus::Close(hid_device* device)
{
    if (!device)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    handles.erase(std::remove(handles.begin(), handles.end(), device), handles.end());
    // After a reset the unit may be gone, in which case the handle is freed without a log line.
    if (Unit* unit = UnitOf(device))
        log.Line("unit " + std::to_string(IndexOf(unit)) + " closed");
    FreeInfoList(device->info);
    delete device;
}

const wchar_t* VirtualBus::LastError(hid_device* device)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!device) {
        if (!globalError)
            return L"Success";
        // The caller gets a pointer into this copy, so a later operation that clears globalError
        // does not invalidate it. The next call for the global error may.
        shownGlobalError = *globalError;
        return shownGlobalError.c_str();
    }
    const Unit* unit = UnitOf(device);
    // The mode lets a unit report no text at all, a fixed text or its real last error.
    const ErrorText mode = unit ? unit->errorMode : ErrorText::Natural;
    switch (mode) {
    case ErrorText::Missing:
        return nullptr;
    case ErrorText::Fixed:
        device->shownError = unit->fixedErrorText;
        return device->shownError.c_str();
    case ErrorText::Natural:
        break;
    }
    if (!device->lastError)
        return L"Success";
    device->shownError = *device->lastError;
    return device->shownError.c_str();
}

void VirtualBus::SetDeviceError(hid_device* device, const std::wstring& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (device)
        device->lastError = text;
}

hid_device_info* VirtualBus::DeviceInfo(hid_device* device)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!device)
        return nullptr;
    // Built on first use and kept by the handle, which owns it until Close frees it. An unplugged
    // unit still has its information; ENODEV is set when the unit no longer exists.
    if (!device->info) {
        const Unit* unit = UnitOf(device);
        if (!unit) {
            device->lastError = ErrnoText(ENODEV);
            return nullptr;
        }
        device->info = NewInfo(*unit);
    }
    return device->info;
}

// --- Controls -----------------------------------------------------------------------

void VirtualBus::Reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Handles are not closed here. Since nextUnitId is not set back, an old handle can never match
    // a unit added later and simply finds none.
    units.clear();
    configured = true;
    recordHistory = true;
    globalError.reset();
    log.Open("");
    controlFile.clear();
    controlFileStamp = -1;
    controlFileSeen.clear();
}

int VirtualBus::AddUnit(std::optional<std::wstring> product)
{
    std::lock_guard<std::mutex> lock(mutex);
    configured = true;
    auto unit = std::make_unique<Unit>();
    const int index = static_cast<int>(units.size());
    unit->id = nextUnitId++;
    unit->product = std::move(product);
    // Serial and path follow from the index: the first unit gets VP1000 and a path ending in
    // hidraw0.
    unit->serial = L"VP" + std::to_wstring(1000 + index);
    unit->path = "/dev/virtual-pedal/hidraw" + std::to_string(index);
    units.push_back(std::move(unit));
    return index;
}

int VirtualBus::UnitCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(units.size());
}

std::string VirtualBus::DevicePath(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    const Unit* u = UnitAt(unit);
    return u ? u->path : std::string();
}

void VirtualBus::Unplug(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Unit* u = UnitAt(unit))
        UnplugLocked(*u);
}

void VirtualBus::Replug(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Unit* u = UnitAt(unit))
        ReplugLocked(*u);
}

bool VirtualBus::IsPlugged(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    const Unit* u = UnitAt(unit);
    return u && u->plugged;
}

void VirtualBus::SetPermanentConfig(int unit, const UnitConfig& config)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Unit* u = UnitAt(unit)) {
        // The power-up copies the new store into the current configuration, so both agree
        // afterwards.
        u->model.SetPermanent(config);
        u->model.PowerUp();
    }
}

void VirtualBus::SetStoreFile(int unit, const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Unit* u = UnitAt(unit)) {
        u->storeFile = path;
        LoadStore(*u);
    }
}

void VirtualBus::SetReportLog(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.Open(path);
}

UnitConfig VirtualBus::CurrentConfig(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    const Unit* u = UnitAt(unit);
    return u ? u->model.Current() : UnitConfig{};
}

UnitConfig VirtualBus::PermanentConfig(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    const Unit* u = UnitAt(unit);
    return u ? u->model.Permanent() : UnitConfig{};
}

std::vector<Exchange> VirtualBus::History(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    const Unit* u = UnitAt(unit);
    return u ? u->history : std::vector<Exchange>{};
}

void VirtualBus::ClearHistory(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Unit* u = UnitAt(unit)) {
        u->history.clear();
        // Tells replies still on their way that their history index is no longer valid.
        ++u->historyEpoch;
    }
}

int VirtualBus::OpenHandles(int unit)
{
    std::lock_guard<std::mutex> lock(mutex);
    const Unit* u = UnitAt(unit);
    if (!u)
        return 0;
    // Counts handles by unit id, so those opened before an unplug are included until they are
    // closed.
    return static_cast<int>(
        std::count_if(handles.begin(), handles.end(), [u](const hid_device* d) { return d->unitId == u->id; }));
}

// --- Helpers (lock held) ------------------------------------------------------------

Unit* VirtualBus::UnitAt(int unit)
{
    if (unit < 0 || unit >= static_cast<int>(units.size()))
        return nullptr;
    return units[unit].get();
}

Unit* VirtualBus::UnitOf(const hid_device* device)
{
    for (const auto& unit : units)
        if (unit->id == device->unitId)
            return unit.get();
    return nullptr;
}

bool VirtualBus::IsAlive(const hid_device* device, const Unit* unit) const
{
    // A plugged unit is not enough: the handle must also date from the present plugging.
    return unit && unit->plugged && unit->generation == device->generation;
}

int VirtualBus::IndexOf(const Unit* unit) const
{
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].get() == unit)
            return static_cast<int>(i);
    return -1;
}

void VirtualBus::UnplugLocked(Unit& unit)
{
    if (!unit.plugged)
        return;
    unit.plugged = false;
    ++unit.generation;
    // Cancels a pending automatic unplug, so it cannot strike after the next replug.
    unit.unplugCountdown = 0;
    log.Line("unit " + std::to_string(IndexOf(&unit)) + " unplugged");
}

void VirtualBus::ReplugLocked(Unit& unit)
{
    if (unit.plugged)
        return;
    unit.plugged = true;
    unit.model.PowerUp();
    log.Line("unit " + std::to_string(IndexOf(&unit)) + " plugged in");
}

void VirtualBus::SaveStoreIfChanged(Unit& unit)
{
    const int writes = unit.model.PermanentWrites();
    if (writes == unit.savedPermanentWrites)
        return;
    // Noted before saving, so a failed save is logged once and tried again at the next
    // make-permanent command, not at every write.
    unit.savedPermanentWrites = writes;
    if (!unit.storeFile.empty() && !SaveStoreFile(unit.storeFile, unit.model.Permanent()))
        log.Line("unit " + std::to_string(IndexOf(&unit)) + " could not write " + unit.storeFile);
}

void VirtualBus::LoadStore(Unit& unit)
{
    // Brings the counter up to date, so that writes made before the file was set do not trigger a
    // save.
    unit.savedPermanentWrites = unit.model.PermanentWrites();
    if (unit.storeFile.empty())
        return;
    // If the file is missing or invalid, the unit keeps the configuration it had.
    UnitConfig stored = unit.model.Permanent();
    if (LoadStoreFile(unit.storeFile, stored)) {
        unit.model.SetPermanent(stored);
        unit.model.PowerUp();
    }
}

int VirtualBus::PedalStep(const Unit& unit) const
{
    const auto period = unit.sweepPeriod.count();
    if (period <= 0)
        return unit.pedalStep;
    // A triangle: up over the whole travel in half the period, down in the other half.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - unit.sweepStart).count() % period;
    // At least 1, so that a period of 1 ms does not divide by zero.
    const auto half = std::max<decltype(period)>(period / 2, 1);
    const auto rising = elapsed < half ? elapsed : period - elapsed;
    // With a period of 4000 ms, both 1000 and 3000 ms give 1000 * 127 / 2000 = 63. An odd period
    // can overshoot, which the minimum catches: for 5 ms, elapsed 2 gives 3 * 127 / 2 = 190, cut
    // to 127.
    return static_cast<int>(std::min<decltype(period)>(rising * (CURVE_SIZE - 1) / half, CURVE_SIZE - 1));
}

int VirtualBus::SensorStep(Unit& unit, int travel)
{
    const int last = CURVE_SIZE - 1;
    // The travel left between the two dead zones, kept at 1 or more because it is a divisor below.
    const int live = std::max(last - 2 * unit.deadZone, 1);
    const int inside = std::clamp(travel - unit.deadZone, 0, live);
    // With a dead zone of 10, live is 107. For a raw range of 20 to 100, travel 60 gives 20 + 80 *
    // 50 / 107 = 57, while travel up to 10 stays at 20 and from 117 on at 100.
    int step = unit.rawLow + (unit.rawHigh - unit.rawLow) * inside / live;
    if (unit.jitter > 0) {
        // xorshift32: cheap, and the same sequence on every run.
        unit.noise ^= unit.noise << 13;
        unit.noise ^= unit.noise >> 17;
        unit.noise ^= unit.noise << 5;
        // Shifts the remainder to be centred on zero: a jitter of 2 adds between -2 and 2. The
        // final clamp keeps the step on the curve.
        step += static_cast<int>(unit.noise % static_cast<uint32_t>(2 * unit.jitter + 1)) - unit.jitter;
    }
    return std::clamp(step, 0, last);
}

void VirtualBus::SetGlobalError(const std::wstring& text)
{
    globalError = text;
}

}  // namespace virtual_pedal

}  // namespace midi_pedal
