/*
 * Reads, extends and walks a text list of presets, with the place of the walk kept in a second
 * file. The functions that parse, name and step work on strings and indexes alone; the ones that
 * touch files are built on them. Adding an entry and taking a step both get the lock first and
 * only then read the list, so each decides on what is on disk at that moment. A step turns the
 * stored position into an index, moves it by one, hands the preset's path to the caller's function
 * and writes the new position last.
 */
#include "core/presets/set_list.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/presets/atomic_file.h"
#include "core/presets/preset_file.h"
#include "core/presets/preset_folder.h"
#include "core/util/lock_file.h"
#include "core/util/translation.h"

namespace midi_pedal {

namespace {

// The carriage return is included so that a list saved with CRLF line ends yields the same names.
constexpr const char* BLANKS = " \t\r";

constexpr const char* SET_LIST_LOCK_FILE_NAME = "setlist.lock";

std::string FolderOf(const std::string& path)
{
    // "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", so the result is never empty
    // for such paths.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string(slash == 0 ? "/" : ".") : path.substr(0, slash);
}

// Holds the set list's lock for one change. The lock is between our own processes: where its
// file cannot be made at all, the change goes on without it rather than not at all.
class SetListLock final {
public:
    // False when another process kept it for longer than `wait`.
    bool Take(const SetListPlace& place, std::chrono::milliseconds wait)
    {
        const std::string folder = FolderOf(place.positionFile);
        std::string reason;
        if (!EnsureFolder(folder, reason))
            return true;
        const std::string path = folder + "/" + SET_LIST_LOCK_FILE_NAME;
        const std::string holder = std::to_string(static_cast<long>(getpid())) + "\n";
        // A steady clock keeps the wait's length right when the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            switch (file.TryTake(path, holder)) {
            case LockFile::Outcome::Taken:
            case LockFile::Outcome::Failed:
                return true;
            case LockFile::Outcome::HeldByOther:
                break;
            }
            // Checked after the attempt, so even a wait of zero tries the lock once.
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    LockFile file;
};

std::string BusyMessage() { return Translate("The set list is being changed by another program; try again"); }

bool WriteText(const std::string& path, const std::string& text)
{
    std::string reason;
    // The folder is made first, since a first run may not have it yet. The reason is dropped:
    // callers get only success or failure.
    return EnsureFolder(FolderOf(path), reason) &&
        SaveFileContents(path, std::vector<uint8_t>(text.begin(), text.end())).status == FileSaveStatus::saved;
}

std::string Trimmed(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(BLANKS);
    if (first == std::string::npos)
        return "";
    // A non-blank character exists here, so the second search can't fail. For "  a b " it finds 4,
    // and 4 - 2 + 1 takes the three characters "a b".
    return line.substr(first, line.find_last_not_of(BLANKS) - first + 1);
}

}  // namespace

std::vector<std::string> ParseSetList(const std::string& text)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        // Tested after trimming, so an indented "#" starts a comment too.
        if (!line.empty() && line.front() != '#')
            entries.push_back(line);
        // When the last line has no newline, end is the text's size and this step goes past it,
        // which ends the loop.
        start = end + 1;
    }
    return entries;
}

std::string SetListEntryPath(const std::string& entry, const std::string& presetFolder)
{
    if (!entry.empty() && entry.front() == '/')
        return entry;
    return presetFolder + "/" + entry;
}

std::string SetListEntryFor(const std::string& presetPath, const std::string& presetFolder)
{
    const std::string prefix = presetFolder + "/";
    // The slash in the prefix keeps "/p/sets2/a.mxs" from counting as inside "/p/sets". An empty
    // folder is excluded because its prefix "/" would strip the root from every absolute path.
    if (!presetFolder.empty() && presetPath.size() > prefix.size() && presetPath.compare(0, prefix.size(), prefix) == 0)
        return presetPath.substr(prefix.size());
    return presetPath;
}

std::string PresetDisplayName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot in first place is no extension, so ".mxs" stays whole; "live/Intro.v2.json" becomes
    // "Intro.v2".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string SetListStatus(std::size_t index, std::size_t count, const std::string& entry)
{
    return std::to_string(index + 1) + "/" + std::to_string(count) + " " + PresetDisplayName(entry);
}

std::optional<std::size_t> StepThroughSetList(std::size_t count, std::optional<std::size_t> position,
                                              SetListStep step)
{
    if (count == 0)
        return std::nullopt;
    // A position beyond the list counts as not started.
    if (!position || *position >= count)
        return std::size_t{0};
    if (step == SetListStep::next)
        return *position + 1 < count ? std::optional<std::size_t>(*position + 1) : std::nullopt;
    // Tested before subtracting, because 0 - 1 would wrap to a huge index.
    return *position > 0 ? std::optional<std::size_t>(*position - 1) : std::nullopt;
}

std::string SetListPositionText(std::size_t index, const std::string& entry)
{
    // Index 2 is stored as 3. The entry goes along with it so that SetListPositionIn can notice
    // when the list was edited.
    return std::to_string(index + 1) + "\n" + entry + "\n";
}

std::optional<std::size_t> SetListPositionIn(const std::vector<std::string>& entries, const std::string& positionText)
{
    const std::size_t newline = positionText.find('\n');
    if (newline == std::string::npos)
        return std::nullopt;
    const std::string number = positionText.substr(0, newline);
    std::string entry = positionText.substr(newline + 1);
    if (!entry.empty() && entry.back() == '\n')
        entry.pop_back();
    // Nine digits fit any unsigned long, so std::stoul can't throw here; the digit test also
    // refuses the signs and leading spaces it would accept.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos ||
        entry.empty())
        return std::nullopt;
    const std::size_t at = std::stoul(number);
    // The number is tried first for lists that repeat a preset: in A, B, A the position 3 with
    // line A gives index 2, where the search below would give 0. The lower bound keeps a stored 0
    // from wrapping in the subtraction.
    if (at >= 1 && at <= entries.size() && entries[at - 1] == entry)
        return at - 1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry)
            return i;
    return std::nullopt;
}

std::string UserSetListFile()
{
    const std::string folder = UserDataFolder();
    // Without a folder the path stays empty rather than becoming one in the root directory.
    return folder.empty() ? "" : folder + "/" + SET_LIST_FILE_NAME;
}

std::string UserSetListPositionFile()
{
    const std::string folder = UserStateFolder();
    return folder.empty() ? "" : folder + "/" + SET_LIST_POSITION_FILE_NAME;
}

std::string ReadSmallTextFile(const std::string& path)
{
    const PresetFileBytes file = ReadPresetFileBytes(path);
    // Every failure gives the same empty text, which SetListPositionIn takes as no position.
    if (file.status != PresetReadStatus::ok)
        return "";
    return std::string(file.bytes.begin(), file.bytes.end());
}

SetListPlace UserSetListPlace()
{
    return SetListPlace{UserSetListFile(), UserSetListPositionFile(), UserPresetFolder()};
}

SetListText ReadSetList(const std::string& path)
{
    SetListText list;
    const PresetFileBytes file = ReadPresetFileBytes(path, SET_LIST_FILE_LIMIT);
    std::string why;
    switch (file.status) {
    case PresetReadStatus::ok:
        list.status = SetListText::Status::read;
        list.text.assign(file.bytes.begin(), file.bytes.end());
        list.entries = ParseSetList(list.text);
        return list;
    case PresetReadStatus::openFailed:
        // Only a file that doesn't exist is missing. Any other open error, such as denied
        // permission, must end as unreadable, or AddToSetList would start a new list from the
        // template.
        if (file.errorCode == ENOENT) {
            list.status = SetListText::Status::missing;
            return list;
        }
        why = std::strerror(file.errorCode);
        break;
    case PresetReadStatus::readFailed:
        why = std::strerror(file.errorCode);
        break;
    case PresetReadStatus::notRegular:
        why = Translate("it is not a regular file");
        break;
    case PresetReadStatus::tooLarge:
        why = Translate("it is larger than 1 MiB");
        break;
    }
    list.status = SetListText::Status::unreadable;
    // TRANSLATORS: the set list's file and why it could not be read.
    list.problem = FormatText(Translate("The set list %s could not be read: %s"), path.c_str(), why.c_str());
    return list;
}

std::string AddToSetList(const SetListPlace& place, const std::string& entry, std::chrono::milliseconds wait)
{
    // Taken before the read and kept in scope past the write: an entry added by another program
    // between the two would otherwise be overwritten.
    SetListLock lock;
    if (!lock.Take(place, wait))
        return BusyMessage();
    const SetListText list = ReadSetList(place.listFile);
    if (list.status == SetListText::Status::unreadable)
        return list.problem;
    // The template is for a missing file only; an existing empty file stays without it.
    std::string text = list.status == SetListText::Status::read ? list.text : SET_LIST_TEMPLATE;
    // A list edited by hand may lack the last newline, and the new entry would then run into its
    // last line.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += entry + "\n";
    if (!WriteText(place.listFile, text))
        return FormatText(Translate("The set list %s could not be written"), place.listFile.c_str());
    return "";
}

SetListStepResult StepSetList(const SetListPlace& place, SetListStep step, const ApplySetListEntry& apply,
                              std::chrono::milliseconds wait)
{
    using Outcome = SetListStepResult::Outcome;
    SetListStepResult result;
    SetListLock lock;
    if (!lock.Take(place, wait)) {
        result.outcome = Outcome::busy;
        result.problem = BusyMessage();
        return result;
    }
    const SetListText list = ReadSetList(place.listFile);
    if (list.status == SetListText::Status::unreadable) {
        result.outcome = Outcome::listUnreadable;
        result.problem = list.problem;
        return result;
    }
    // Set ahead of the outcomes below, so they all carry the count; busy and listUnreadable leave
    // it at 0.
    result.count = list.entries.size();
    if (list.entries.empty()) {
        result.outcome = Outcome::listEmpty;
        return result;
    }
    // With entries A, B, C and a stored "2" and "B", the position is index 1 and next leads to
    // index 2. A missing position file leads to index 0.
    const std::optional<std::size_t> target = StepThroughSetList(
        list.entries.size(), SetListPositionIn(list.entries, ReadSmallTextFile(place.positionFile)), step);
    if (!target) {
        result.outcome = Outcome::atEnd;
        return result;
    }
    result.index = *target;
    result.entry = list.entries[*target];
    // The status shows the name from the entry as listed, while the path is resolved against the
    // presets folder.
    switch (apply(SetListEntryPath(result.entry, place.presetFolder),
                  SetListStatus(result.index, result.count, result.entry))) {
    case SetListEntryOutcome::applied:
        result.outcome = Outcome::applied;
        break;
    case SetListEntryOutcome::unloadable:
        result.outcome = Outcome::skipped;
        break;
    case SetListEntryOutcome::notApplied:
        result.outcome = Outcome::notApplied;
        // Returns before the position is written, so the same step taken again aims at the same
        // entry.
        return result;
    }
    // Reached for applied and skipped alike. A failed write leaves the outcome as it is and shows
    // only in positionKept, as the preset has already been handled by then.
    result.positionKept = WriteText(place.positionFile, SetListPositionText(result.index, result.entry));
    return result;
}

}  // namespace midi_pedal
