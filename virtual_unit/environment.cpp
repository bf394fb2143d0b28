// Set-up of a preloaded virtual unit from environment variables, and the control
// file through which a person unplugs and replugs it from outside.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>

#include "virtual_bus.h"

namespace midi_pedal {

namespace virtual_pedal {

namespace {

// Upper limit on the units that the environment can ask for; a larger count is cut down to it.
constexpr int MAX_UNITS = 16;
constexpr int DEFAULT_LATENCY_MS = 2;
constexpr int DEFAULT_SWEEP_MS = 6000;

// Keeps "not set" (no value) apart from "set but empty". Callers depend on this: an unset store or
// control variable selects the default path, while an empty one turns that file off.
std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

// Accepts a decimal number only if it reaches the end of the text: "12" gives 12, while "12ms", an
// empty text or an unset variable gives the fallback.
int NumberOr(const std::optional<std::string>& text, int fallback)
{
    if (!text || text->empty())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    return *end == '\0' ? static_cast<int>(value) : fallback;
}

// Product strings come from the environment as UTF-8.
std::wstring FromUtf8(const std::string& text)
{
    std::wstring wide;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow: 0xC3 has the top bits 110 and
        // gives 1. A continuation byte in lead position, such as 0xA9, matches no pattern and
        // gives -1.
        const int extra = lead < 0x80          ? 0
                          : (lead >> 5) == 0x06 ? 1
                          : (lead >> 4) == 0x0E ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        // A bad lead byte or a sequence cut off by the end of the text costs one byte and one '?',
        // then decoding goes on at the next byte. The test on extra has to come first, since the
        // sum is only meaningful when extra is not negative.
        if (extra < 0 || i + extra >= text.size()) {
            wide += L'?';
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
        // extra bytes. For 0xC3 0xA9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        wide += static_cast<wchar_t>(code);
        i += extra + 1;
    }
    return wide;
}

// "none", "parameter", "command" or "sensor": which byte of its echo a ReadParameter reply
// gets wrong; anything else is no answer.
std::optional<EchoFault> EchoFaultNamed(const std::string& name)
{
    // "none" is a real answer, distinct from no answer: a control line with an unknown name is
    // dropped, whereas "none" clears the fault.
    if (name == "none")
        return EchoFault::None;
    if (name == "parameter")
        return EchoFault::Parameter;
    if (name == "command")
        return EchoFault::Command;
    if (name == "sensor")
        return EchoFault::Sensor;
    return std::nullopt;
}

std::string StateDirectory()
{
    const auto state = Variable("XDG_STATE_HOME");
    // An empty XDG_STATE_HOME counts as unset. Without HOME as well, the result is relative to the
    // working directory.
    if (state && !state->empty())
        return *state + "/brk-midi-pedal";
    const auto home = Variable("HOME");
    return (home ? *home : std::string(".")) + "/.local/state/brk-midi-pedal";
}

void MakeDirectories(const std::string& path)
{
    // The search starts at index 1 so that the leading slash of an absolute path does not yield an
    // empty name. For "/a/b/c" the loop makes "/a" and "/a/b". Results are not checked, so
    // directories that exist already do not stop it.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    // The last component has no slash after it, so the loop has not made it.
    mkdir(path.c_str(), 0700);
}

int64_t FileStamp(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return -1;
    // Adding the size makes the stamp change when a file grows without its modification time
    // moving. A file that cannot be examined has the stamp -1.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec + info.st_size;
}

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    // A path that cannot be resolved is returned unchanged, which happens to a bare library name
    // in LD_PRELOAD.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Asks the dynamic linker which library holds this very function, then looks for that library
// among the LD_PRELOAD entries. Being loaded in the ordinary way, without such an entry, gives
// false.
bool VirtualBus::IsPreloaded()
{
    const auto preload = Variable("LD_PRELOAD");
    Dl_info self{};
    if (!preload || dladdr(reinterpret_cast<void*>(&VirtualBus::IsPreloaded), &self) == 0 || !self.dli_fname)
        return false;
    const std::string library = RealPath(self.dli_fname);
    std::string entry;
    // Entries are separated by spaces or colons. The added space ends the last entry, so
    // "a.so:b.so" is compared once at the colon and once at the end.
    for (char c : *preload + " ") {
        if (c != ' ' && c != ':') {
            entry += c;
            continue;
        }
        // Base names are compared as well, because an entry without a directory does not resolve
        // to the full library path.
        if (!entry.empty() && (RealPath(entry) == library || BaseName(entry) == BaseName(library)))
            return true;
        entry.clear();
    }
    return false;
}

void VirtualBus::ConfigureFromEnvironment()
{
    {
        // The lock is confined to this block: SetControlFile, called further down, takes the same
        // non-recursive mutex and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(mutex);
        recordHistory = false;
    }
    std::vector<std::optional<std::wstring>> products;
    if (const auto list = Variable("BRK_VIRTUAL_PEDAL_PRODUCTS")) {
        std::istringstream entries(*list);
        std::string entry;
        // An empty entry makes a unit with no product value: "A||B" describes three units, the
        // second without one.
        while (std::getline(entries, entry, '|'))
            products.push_back(entry.empty() ? std::nullopt : std::optional<std::wstring>(FromUtf8(entry)));
    }
    // The list sets the default count and the units variable overrides it. Three names with a
    // count of 5 add two units with the default product; a count of 2 leaves the third name
    // unused.
    const int listed = products.empty() ? 1 : static_cast<int>(products.size());
    const int count = std::clamp(NumberOr(Variable("BRK_VIRTUAL_PEDAL_UNITS"), listed), 0, MAX_UNITS);

    const std::string stateDir = StateDirectory();
    const auto storeVariable = Variable("BRK_VIRTUAL_PEDAL_STORE");
    const std::string store = storeVariable ? *storeVariable : stateDir + "/virtual-pedal.store";
    const auto position = Variable("BRK_VIRTUAL_PEDAL_POSITION");
    // A given position turns the default sweep off, but an explicit sweep period still applies
    // beside it.
    const int sweep = NumberOr(Variable("BRK_VIRTUAL_PEDAL_SWEEP_MS"), position ? 0 : DEFAULT_SWEEP_MS);
    const int latency = NumberOr(Variable("BRK_VIRTUAL_PEDAL_LATENCY_MS"), DEFAULT_LATENCY_MS);
    // "lo hi" of the sensor's 0..127 that the pedal's travel reaches.
    int rawLow = 0;
    int rawHigh = CURVE_SIZE - 1;
    if (const auto range = Variable("BRK_VIRTUAL_PEDAL_RANGE")) {
        std::istringstream ends(*range);
        int lo = 0;
        int hi = 0;
        // Both numbers must parse, otherwise the full range stays: "20" changes nothing, while "20
        // 200" gives 20 and 127.
        if (ends >> lo >> hi) {
            rawLow = std::clamp(lo, 0, CURVE_SIZE - 1);
            rawHigh = std::clamp(hi, 0, CURVE_SIZE - 1);
        }
    }

    for (int i = 0; i < count; ++i) {
        const int unit = AddUnit(i < static_cast<int>(products.size()) ? products[i]
                                                                       : std::optional<std::wstring>(DEFAULT_PRODUCT));
        Modify(unit, [&](Unit& u) {
            u.rawLow = rawLow;
            u.rawHigh = rawHigh;
            u.jitter = std::clamp(NumberOr(Variable("BRK_VIRTUAL_PEDAL_JITTER"), 0), 0, CURVE_SIZE - 1);
            u.deadZone = std::clamp(NumberOr(Variable("BRK_VIRTUAL_PEDAL_DEAD_ZONE"), 0), 0, CURVE_SIZE / 4);
            // Comes after the range is set, since it exchanges those ends: 20 and 100 become 100
            // and 20.
            if (Variable("BRK_VIRTUAL_PEDAL_REVERSE").value_or("") == "on")
                std::swap(u.rawLow, u.rawHigh);
            u.latency = std::chrono::milliseconds(std::max(latency, 0));
            u.pedalStep = std::clamp(NumberOr(position, 0), 0, CURVE_SIZE - 1);
            u.sweepPeriod = std::chrono::milliseconds(std::max(sweep, 0));
            u.sweepStart = Clock::now();
        });
        // Each unit gets its own file: unit 0 the plain name, unit 1 the name with ".1" added, and
        // so on. An empty name leaves the units without a store file.
        if (!store.empty())
            SetStoreFile(unit, unit == 0 ? store : store + "." + std::to_string(unit));
    }
    // These settings reach the first unit only, and a count of 0 means there is no such unit to
    // modify.
    if (count > 0) {
        Modify(0, [](Unit& u) {
            u.openError = NumberOr(Variable("BRK_VIRTUAL_PEDAL_OPEN_ERRNO"), 0);
            u.model.SetStoreCorruption(NumberOr(Variable("BRK_VIRTUAL_PEDAL_STORE_CORRUPTS"), -1));
            u.dropReplyCountdown = std::max(NumberOr(Variable("BRK_VIRTUAL_PEDAL_DROP_REPLY"), 0), 0);
            if (const auto path = Variable("BRK_VIRTUAL_PEDAL_PATH"); path && !path->empty())
                u.path = *path;
            u.model.SetEchoFault(
                EchoFaultNamed(Variable("BRK_VIRTUAL_PEDAL_WRONG_ECHO").value_or("")).value_or(EchoFault::None));
        });
    }

    if (const auto logPath = Variable("BRK_VIRTUAL_PEDAL_LOG"))
        SetReportLog(*logPath);

    const auto controlVariable = Variable("BRK_VIRTUAL_PEDAL_CONTROL");
    const std::string control = controlVariable ? *controlVariable : stateDir + "/virtual-pedal.control";
    if (!control.empty()) {
        const std::size_t slash = control.rfind('/');
        // Skipped when the name has no directory part or lies directly under the root.
        if (slash != std::string::npos && slash > 0)
            MakeDirectories(control.substr(0, slash));
        {
            // Append mode creates a missing file without emptying an existing one. The block
            // closes the stream before SetControlFile takes the stamp.
            std::ofstream touch(control, std::ios::app);  // so that a person finds it
        }
        SetControlFile(control);
    }

    std::fprintf(stderr, "virtual pedal unit: %d unit(s); control file: %s\n", count,
                 control.empty() ? "(none)" : control.c_str());
}

namespace {

// A file that cannot be opened reads as empty text.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void VirtualBus::SetControlFile(const std::string& path)
{
    const int64_t stamp = path.empty() ? -1 : FileStamp(path);
    const std::string text = path.empty() ? std::string() : FileText(path);
    std::lock_guard<std::mutex> lock(mutex);
    controlFile = path;
    // What the file held before this run is history: only later writes count.
    controlFileStamp = stamp;
    // This text is the baseline from which PollControlFile tells appended lines from a rewritten
    // file.
    controlFileSeen = text;
}

void VirtualBus::PollControlFile()
{
    std::string path;
    {
        // The path is copied under the lock because SetControlFile may replace it from another
        // thread.
        std::lock_guard<std::mutex> lock(mutex);
        path = controlFile;
    }
    const int64_t stamp = FileStamp(path);
    std::string fresh;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An unchanged stamp ends the poll without reading the file. Comparing and updating under
        // one lock keeps two pollers that see the same stamp from both running the new lines.
        if (stamp == controlFileStamp)
            return;
        controlFileStamp = stamp;
        const std::string text = FileText(path);
        // Lines appended (`echo unplug >> file`) are the new ones: the earlier lines acted
        // already. A file written afresh (`echo unplug > file`), even with the same line as
        // before, is a new command as a whole.
        const bool appended = text.size() > controlFileSeen.size() &&
                              text.compare(0, controlFileSeen.size(), controlFileSeen) == 0;
        // If "unplug" was seen and the file now holds "unplug" and "replug", only "replug" runs. A
        // file that vanished leaves an empty baseline, so all lines run once it is back.
        fresh = appended ? text.substr(controlFileSeen.size()) : text;
        controlFileSeen = text;
    }
    std::istringstream lines(fresh);
    std::string line;
    // Runs after the lock is released, because ApplyControlLine locks the same mutex for its log
    // entry.
    while (std::getline(lines, line))
        ApplyControlLine(line);
}

// One command per line: unplug, replug, position <0..127>, sweep <ms>, latency <ms>,
// open-error <errno>, store-corrupts <parameter or -1>, drop-reply <n>, pedal-present <0|1>,
// range <lo> <hi>, jitter <n>, dead-zone <n>, reverse on|off, heel, toe,
// wrong-echo none|parameter|command|sensor; each may end with a unit number (default 0).
void VirtualBus::ApplyControlLine(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    // Blank lines and lines starting with '#' are passed over.
    if (!(words >> command) || command[0] == '#')
        return;
    int value = 0;
    int second = 0;
    std::string onOff;
    const bool takesValue = command == "position" || command == "sweep" || command == "latency" ||
                            command == "open-error" || command == "store-corrupts" || command == "drop-reply" ||
                            command == "pedal-present" || command == "range" || command == "jitter" ||
                            command == "dead-zone";
    // Arguments are parsed before anything is logged or changed, so a line with a missing or
    // unreadable one has no effect at all.
    if (takesValue && !(words >> value))
        return;
    if (command == "range" && !(words >> second))
        return;
    if (command == "reverse" && (!(words >> onOff) || (onOff != "on" && onOff != "off")))
        return;
    std::string echoName;
    std::optional<EchoFault> echoFault;
    // The fault is assigned within the condition, so past this point a wrong-echo command has a
    // value to dereference below.
    if (command == "wrong-echo" && (!(words >> echoName) || !(echoFault = EchoFaultNamed(echoName))))
        return;
    int unit = 0;
    // A missing or unreadable number leaves 0: "position 64" goes to unit 0 and "position 64 1" to
    // unit 1.
    words >> unit;

    {
        // Held for the log line only. An unknown command is logged too, then matches no branch
        // below.
        std::lock_guard<std::mutex> lock(mutex);
        log.Line("control: " + line);
    }
    if (command == "unplug")
        Unplug(unit);
    else if (command == "replug" || command == "plug")
        Replug(unit);
    else if (command == "position")
        virtual_pedal::SetPedalPosition(unit, value);
    else if (command == "sweep")
        virtual_pedal::SetPedalSweep(unit, std::chrono::milliseconds(value));
    else if (command == "latency")
        virtual_pedal::SetLatency(unit, std::chrono::milliseconds(value));
    else if (command == "open-error")
        virtual_pedal::SetOpenError(unit, value);
    else if (command == "store-corrupts")
        virtual_pedal::SetStoreCorruption(unit, value);
    else if (command == "drop-reply")
        virtual_pedal::DropReplyAtExchange(unit, value);
    else if (command == "pedal-present")
        virtual_pedal::SetPedalPresent(unit, value != 0);
    else if (command == "range")
        virtual_pedal::SetPedalRange(unit, value, second);
    else if (command == "jitter")
        virtual_pedal::SetPedalJitter(unit, value);
    else if (command == "dead-zone")
        virtual_pedal::SetPedalDeadZone(unit, value);
    else if (command == "reverse")
        virtual_pedal::SetPedalReversed(unit, onOff == "on");
    else if (command == "heel")
        virtual_pedal::SetPedalPosition(unit, 0);
    else if (command == "toe")
        virtual_pedal::SetPedalPosition(unit, CURVE_SIZE - 1);
    else if (command == "wrong-echo")
        virtual_pedal::SetEchoFault(unit, *echoFault);
}

}  // namespace virtual_pedal

}  // namespace midi_pedal
