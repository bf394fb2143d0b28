// The per-unit advisory lock: a lock file per unit that names its holder.
#include "core/unit/unit_lock.h"
#include "core/util/translation.h"

#include <unistd.h>

#include <sstream>

namespace midi_pedal {

namespace {

bool IsPlainByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::string Escaped(const std::string& key)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : key) {
        if (IsPlainByte(c)) {
            text += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        text += '%';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

}  // namespace

std::string UnitLockFileName(const UnitInfo& unit)
{
    const std::string key = unit.serial.empty() ? "path-" + Escaped(unit.path) : "serial-" + Escaped(unit.serial);
    return "unit-" + key + ".lock";
}

bool UnitLock::LocksOnItsNode(const UnitInfo& unit) { return NodeLock::IsDeviceNode(unit.path); }

UnitLock::Outcome UnitLock::TryTake(const std::string& directory, const UnitInfo& unit, const std::string& holder)
{
    otherHolder.clear();
    otherPid = 0;
    Release();
    onNode = LocksOnItsNode(unit);
    if (onNode) {
        switch (node.TryTake(unit.path)) {
        case NodeLock::Outcome::Taken:
            return Outcome::Taken;
        case NodeLock::Outcome::HeldByOther:
            otherHolder = node.OtherProgram();
            otherPid = node.OtherPid();
            return Outcome::HeldByOther;
        case NodeLock::Outcome::NoAccess:
            return Outcome::NoAccess;
        case NodeLock::Outcome::Failed:
            break;
        }
        return Outcome::Failed;
    }
    const std::string line = holder + " " + std::to_string(static_cast<long>(getpid())) + "\n";
    switch (file.TryTake(directory + "/" + UnitLockFileName(unit), line)) {
    case LockFile::Outcome::Taken:
        return Outcome::Taken;
    case LockFile::Outcome::HeldByOther: {
        // The holder's line, "<program> <pid>", as it stands in the file.
        std::istringstream text(file.OtherText());
        text >> otherHolder >> otherPid;
        return Outcome::HeldByOther;
    }
    case LockFile::Outcome::Failed:
        break;
    }
    return Outcome::Failed;
}

std::string UnitLock::HolderDescription() const
{
    // TRANSLATORS: who holds a unit, in "<unit> is in use by <holder>".
    if (otherHolder == UNIT_LOCK_HOLDER_WINDOW)
        return Translate("the window");
    // TRANSLATORS: who holds a unit, in "<unit> is in use by <holder>".
    const std::string who = otherHolder.empty() ? Translate("another program") : otherHolder;
    if (otherPid > 0)
        // TRANSLATORS: a program and its process number: "brk-pedal (process 4242)".
        return FormatText(Translate("%s (process %ld)"), who.c_str(), static_cast<long>(otherPid));
    return who;
}

}  // namespace midi_pedal
