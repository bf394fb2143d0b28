#pragma once
// Control API of the virtual pedal unit: a stand-in for the USB pedal controller that
// provides the hidapi C functions. Tests link it in place of hidapi and drive it from
// here; preloaded into the real program it configures itself from the environment.
//
// Units are numbered from 0 in the order they enumerate. Every function is safe to
// call at any time; a unit number out of range is ignored.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define VIRTUAL_PEDAL_API __attribute__((visibility("default")))
#else
#define VIRTUAL_PEDAL_API
#endif

namespace midi_pedal {

namespace virtual_pedal {

// Sensor inputs the unit has room for (the poll reply carries four readings).
constexpr int SENSOR_SLOTS = 4;
constexpr int PARAMETER_SLOTS = 8;
constexpr int CURVE_SIZE = 128;

// One command as the unit receives it (output report bytes 1..8) and its reply.
using Command = std::array<uint8_t, 8>;
using Reply = std::array<uint8_t, 8>;
// One output report as the program writes it, report id included.
using Report = std::array<uint8_t, 9>;

// What the unit is configured with for one sensor input.
struct SensorConfig {
    std::array<uint8_t, PARAMETER_SLOTS> parameters{};
    std::array<uint8_t, CURVE_SIZE> curve{};
    uint8_t attackHigh = 0;
    uint8_t attackLow = 0;
    uint8_t decayHigh = 0;
    uint8_t decayLow = 0;
    uint8_t channel = 0;
    uint8_t controller = 0;
    uint8_t extraSetting = 0;
    uint8_t messageCode = 0;
    uint8_t polarity = 0;  // 0 or 1, as the MIDI settings reply carries it

    bool operator==(const SensorConfig& other) const;
    bool operator!=(const SensorConfig& other) const { return !(*this == other); }
};

// The unit's whole configuration: the current one, or its permanent store.
struct UnitConfig {
    std::array<SensorConfig, SENSOR_SLOTS> sensors{};

    bool operator==(const UnitConfig& other) const { return sensors == other.sensors; }
    bool operator!=(const UnitConfig& other) const { return !(*this == other); }
};

// What a new unit holds before anything was made permanent: default parameters,
// identity curve, channel 1, controller 11, Control Change, tip = wiper.
VIRTUAL_PEDAL_API UnitConfig FactoryConfig();

constexpr const wchar_t* DEFAULT_PRODUCT = L"Brannick MIDI Pedal";

// How hid_error answers for a unit's open handles.
enum class ErrorText {
    Natural,  // as hidapi on hidraw: the last failure's text, or "Success"
    Missing,  // a null pointer
    Fixed,    // always the text given
};

// One line of the report history: a report written and the reply the program read.
struct Exchange {
    Report report{};
    int writeResult = 0;       // what hid_write returned
    std::optional<Reply> reply;  // filled when the program read a reply to it
};

// --- Set-up -------------------------------------------------------------------------

// Back to a known state: no units, no report log file, no environment, no control
// file, the report history recorded. Closes nothing the program holds open: its
// handles to removed units behave as unplugged.
VIRTUAL_PEDAL_API void Reset();

// Adds a plugged-in unit with factory settings; returns its number. A missing
// product string makes enumeration report none.
VIRTUAL_PEDAL_API int AddUnit(std::optional<std::wstring> product = std::wstring(DEFAULT_PRODUCT));

VIRTUAL_PEDAL_API int UnitCount();
VIRTUAL_PEDAL_API std::string DevicePath(int unit);
// The path the unit enumerates with ("/dev/virtual-pedal/hidrawN" until set): a test that
// makes a device node of its own there has the unit locked on its node, as a real one is.
VIRTUAL_PEDAL_API void SetDevicePath(int unit, const std::string& path);

// Reply latency: a reply becomes readable this long after its report was written.
VIRTUAL_PEDAL_API void SetLatency(int unit, std::chrono::milliseconds latency);

// Unplugging makes open handles fail and the unit vanish from enumeration.
// Replugging powers it up again from its permanent store.
VIRTUAL_PEDAL_API void Unplug(int unit);
VIRTUAL_PEDAL_API void Replug(int unit);
VIRTUAL_PEDAL_API bool IsPlugged(int unit);

// The unit is pulled out right after accepting the n-th report written to it from now
// on (1 = the next one), before it replies. 0 cancels.
VIRTUAL_PEDAL_API void UnplugAtExchange(int unit, int n);

// Replies that never come: reports are accepted and nothing is answered.
VIRTUAL_PEDAL_API void SetRepliesDropped(int unit, bool dropped);

// The reply to the n-th report written from now on (1 = the next one) never comes. 0 cancels.
VIRTUAL_PEDAL_API void DropReplyAtExchange(int unit, int n);

// Every reply carries these bytes instead of the unit's answer (none = the unit's answer).
VIRTUAL_PEDAL_API void SetReplyContent(int unit, std::optional<Reply> content);

// Short reads: hid_read_timeout returns at most this many bytes of a reply (8 = whole).
VIRTUAL_PEDAL_API void SetReplyLength(int unit, int bytes);

// Which byte of its echo a ReadParameter reply gets wrong (the value is still the one asked for).
enum class EchoFault {
    None,
    Parameter,  // byte 2 names the parameter before the one asked for
    Command,    // byte 0 is 0x12 instead of 0x11
    Sensor,     // byte 1 names the next sensor slot
};

// ReadParameter is answered with a wrong echo of this kind.
VIRTUAL_PEDAL_API void SetEchoFault(int unit, EchoFault fault);
// ReadParameter is answered with a wrong parameter index in the echo (EchoFault::Parameter).
VIRTUAL_PEDAL_API void SetWrongEcho(int unit, bool wrong);

// hid_write returns this count and the report goes nowhere (9 = normal behaviour);
// a negative count is an I/O error.
VIRTUAL_PEDAL_API void SetWriteResult(int unit, int count);

// hid_open_path fails for this unit with this errno (0 = opens).
VIRTUAL_PEDAL_API void SetOpenError(int unit, int error);

// What hid_error returns for the unit's handles.
VIRTUAL_PEDAL_API void SetErrorText(int unit, ErrorText mode, const std::wstring& text = {});

// The pedal: a fixed step on the curve's input scale (0..127), a triangular sweep over
// the whole travel and back in the given period, or no pedal in the jack.
VIRTUAL_PEDAL_API void SetPedalPosition(int unit, int step);
VIRTUAL_PEDAL_API void SetPedalSweep(int unit, std::chrono::milliseconds period);
VIRTUAL_PEDAL_API void SetPedalPresent(int unit, bool present);

// An imperfect pedal (a new unit is perfect: 0..127, no jitter, forwards, no dead zone).
// Its travel reaches only steps low..high of the sensor, heel at low (so low > high runs
// backwards); every reading is off by up to jitter steps (a fixed pseudo-random sequence);
// the first and last deadZone steps of travel read as the ends. Reversing swaps the ends.
VIRTUAL_PEDAL_API void SetPedalRange(int unit, int low, int high);
VIRTUAL_PEDAL_API void SetPedalJitter(int unit, int steps);
VIRTUAL_PEDAL_API void SetPedalDeadZone(int unit, int steps);
VIRTUAL_PEDAL_API void SetPedalReversed(int unit, bool reversed);

// Permanent store: what the unit powers up with; a file keeps it across runs ("" = memory).
VIRTUAL_PEDAL_API void SetPermanentConfig(int unit, const UnitConfig& config);
VIRTUAL_PEDAL_API void SetStoreFile(int unit, const std::string& path);

// A time-stamped line per report, reply and event, appended to this file ("" = none).
VIRTUAL_PEDAL_API void SetReportLog(const std::string& path);

// A control file, as a preloaded unit has (see README.md): commands written into it from
// now on, by another process too, apply at the next hidapi call ("" = none).
VIRTUAL_PEDAL_API void SetControlFile(const std::string& path);

// A faulty store: each "Make permanent" from now on stores the parameter (0..7) with its
// lowest bit flipped; -1 stores faithfully again.
VIRTUAL_PEDAL_API void SetStoreCorruption(int unit, int parameter);

// --- Inspection ---------------------------------------------------------------------

VIRTUAL_PEDAL_API UnitConfig CurrentConfig(int unit);
VIRTUAL_PEDAL_API UnitConfig PermanentConfig(int unit);

// Every report written to the unit since Reset or the last ClearHistory.
VIRTUAL_PEDAL_API std::vector<Exchange> History(int unit);
VIRTUAL_PEDAL_API void ClearHistory(int unit);

// Handles the program holds open on the unit.
VIRTUAL_PEDAL_API int OpenHandles(int unit);

}  // namespace virtual_pedal

}  // namespace midi_pedal
