// The C++ control API of the virtual pedal unit, over the one virtual bus.
#include "virtual_pedal.h"

#include <algorithm>

#include "virtual_bus.h"

namespace midi_pedal {

namespace virtual_pedal {

namespace {

// Everything in this part of the API goes through this accessor, so the calls all act on the same
// bus object.
VirtualBus& Bus()
{
    return VirtualBus::Instance();
}

}  // namespace

void Reset()
{
    Bus().Reset();
}

int AddUnit(std::optional<std::wstring> product)
{
    return Bus().AddUnit(std::move(product));
}

int UnitCount()
{
    return Bus().UnitCount();
}

std::string DevicePath(int unit)
{
    return Bus().DevicePath(unit);
}

void SetDevicePath(int unit, const std::string& path)
{
    // The path is captured by reference, so this relies on Modify running the callback before it
    // returns.
    Bus().Modify(unit, [&path](Unit& u) { u.path = path; });
}

void SetLatency(int unit, std::chrono::milliseconds latency)
{
    // A negative latency is stored as zero: -5 ms becomes 0 ms.
    Bus().Modify(unit, [latency](Unit& u) { u.latency = std::max(latency, std::chrono::milliseconds(0)); });
}

void Unplug(int unit)
{
    Bus().Unplug(unit);
}

void Replug(int unit)
{
    Bus().Replug(unit);
}

bool IsPlugged(int unit)
{
    return Bus().IsPlugged(unit);
}

void UnplugAtExchange(int unit, int n)
{
    // Zero and negative counts are both stored as 0, so the countdown never starts below zero.
    Bus().Modify(unit, [n](Unit& u) { u.unplugCountdown = std::max(n, 0); });
}

void SetRepliesDropped(int unit, bool dropped)
{
    Bus().Modify(unit, [dropped](Unit& u) { u.repliesDropped = dropped; });
}

void DropReplyAtExchange(int unit, int n)
{
    Bus().Modify(unit, [n](Unit& u) { u.dropReplyCountdown = std::max(n, 0); });
}

void SetReplyContent(int unit, std::optional<Reply> content)
{
    Bus().Modify(unit, [&content](Unit& u) { u.replyContent = content; });
}

void SetReplyLength(int unit, int bytes)
{
    // The length is held to 0..8 bytes: 12 is stored as 8 and -1 as 0.
    Bus().Modify(unit, [bytes](Unit& u) { u.replyLength = std::clamp(bytes, 0, 8); });
}

void SetEchoFault(int unit, EchoFault fault)
{
    Bus().Modify(unit, [fault](Unit& u) { u.model.SetEchoFault(fault); });
}

// Two-valued shorthand for SetEchoFault. Passing false clears whichever fault is set, also a
// Command or Sensor one.
void SetWrongEcho(int unit, bool wrong) { SetEchoFault(unit, wrong ? EchoFault::Parameter : EchoFault::None); }

void SetWriteResult(int unit, int count)
{
    // Stored as given, without a clamp, so a negative count reaches the unit too.
    Bus().Modify(unit, [count](Unit& u) { u.writeResult = count; });
}

void SetOpenError(int unit, int error)
{
    Bus().Modify(unit, [error](Unit& u) { u.openError = error; });
}

void SetErrorText(int unit, ErrorText mode, const std::wstring& text)
{
    Bus().Modify(unit, [mode, &text](Unit& u) {
        u.errorMode = mode;
        u.fixedErrorText = text;
    });
}

void SetPedalPosition(int unit, int step)
{
    Bus().Modify(unit, [step](Unit& u) {
        u.pedalStep = std::clamp(step, 0, CURVE_SIZE - 1);
        // Clears the period left by an earlier SetPedalSweep, so that a fixed position replaces
        // the sweep.
        u.sweepPeriod = std::chrono::milliseconds(0);
    });
}

void SetPedalSweep(int unit, std::chrono::milliseconds period)
{
    Bus().Modify(unit, [period](Unit& u) {
        u.sweepPeriod = std::max(period, std::chrono::milliseconds(0));
        // The start is stamped anew on each call, so repeating the same period also restarts the
        // sweep from now.
        u.sweepStart = Clock::now();
    });
}

void SetPedalPresent(int unit, bool present)
{
    Bus().Modify(unit, [present](Unit& u) { u.model.SetPedalPresent(present); });
}

void SetControlFile(const std::string& path)
{
    Bus().SetControlFile(path);
}

void SetStoreCorruption(int unit, int parameter)
{
    Bus().Modify(unit, [parameter](Unit& u) { u.model.SetStoreCorruption(parameter); });
}

void SetPedalRange(int unit, int low, int high)
{
    // Each end is clamped by itself and the two are not put in order. Low 100 with high 20 is kept
    // that way, because rawLow above rawHigh is how a reversed pedal is represented.
    Bus().Modify(unit, [low, high](Unit& u) {
        u.rawLow = std::clamp(low, 0, CURVE_SIZE - 1);
        u.rawHigh = std::clamp(high, 0, CURVE_SIZE - 1);
    });
}

void SetPedalJitter(int unit, int steps)
{
    Bus().Modify(unit, [steps](Unit& u) { u.jitter = std::clamp(steps, 0, CURVE_SIZE - 1); });
}

void SetPedalDeadZone(int unit, int steps)
{
    // The dead zone may take up at most a quarter of the curve: 32 steps for positions 0..127.
    Bus().Modify(unit, [steps](Unit& u) { u.deadZone = std::clamp(steps, 0, CURVE_SIZE / 4); });
}

void SetPedalReversed(int unit, bool reversed)
{
    Bus().Modify(unit, [reversed](Unit& u) {
        // Swaps only when the present order differs from the wanted one, so a repeated call
        // changes nothing. With 20 and 100, true gives 100 and 20; a second true leaves them, and
        // false restores 20 and 100.
        if ((u.rawLow > u.rawHigh) != reversed)
            std::swap(u.rawLow, u.rawHigh);
    });
}

void SetPermanentConfig(int unit, const UnitConfig& config)
{
    Bus().SetPermanentConfig(unit, config);
}

void SetStoreFile(int unit, const std::string& path)
{
    Bus().SetStoreFile(unit, path);
}

void SetReportLog(const std::string& path)
{
    Bus().SetReportLog(path);
}

UnitConfig CurrentConfig(int unit)
{
    return Bus().CurrentConfig(unit);
}

UnitConfig PermanentConfig(int unit)
{
    return Bus().PermanentConfig(unit);
}

std::vector<Exchange> History(int unit)
{
    return Bus().History(unit);
}

void ClearHistory(int unit)
{
    Bus().ClearHistory(unit);
}

int OpenHandles(int unit)
{
    return Bus().OpenHandles(unit);
}

}  // namespace virtual_pedal

}  // namespace midi_pedal
