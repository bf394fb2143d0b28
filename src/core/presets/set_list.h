#pragma once
// The set list: the presets of a show in their order, for walking from one song to the
// next with a key in the window or `brk-pedal apply --next`. A plain text file the user may
// edit by hand, "<data home>/brk-midi-pedal/setlist.txt" (preset_folder.h):
//   - one preset per line: a name relative to the presets folder ("Chorus.mxs",
//     "live/Intro.json") or an absolute path;
//   - blank lines and lines starting with "#" are ignored, and so are the spaces and tabs
//     around a line.
// The walk stops at both ends: Next on the last preset and Previous on the first load
// nothing. Where the walk stands is kept in "<state home>/brk-midi-pedal/setlist-position"
// (its number and its line), shared by the window and brk-pedal; after the list was edited
// the position follows its line, and starts afresh when the line is gone. A step onto a
// preset that cannot be loaded stands on it, so that the next step goes past it. Every step
// and every change to the list is made under one lock beside the position, so that the
// window and brk-pedal stepping at once each count.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace midi_pedal {

constexpr const char* SET_LIST_FILE_NAME = "setlist.txt";
constexpr const char* SET_LIST_POSITION_FILE_NAME = "setlist-position";

// What a new set list file holds: how to write it, in comments.
constexpr const char* SET_LIST_TEMPLATE =
    "# The set list: one preset per line, in the order of the show.\n"
    "# A name relative to the presets folder (Chorus.mxs) or an absolute path.\n"
    "# Blank lines and lines starting with # are ignored.\n";

// The set list's lines that name presets, in order.
std::vector<std::string> ParseSetList(const std::string& text);

// The preset file a line names: an absolute path as it is, anything else under `presetFolder`.
std::string SetListEntryPath(const std::string& entry, const std::string& presetFolder);

// The line that names `presetPath`: relative when it lies in `presetFolder`, else absolute.
std::string SetListEntryFor(const std::string& presetPath, const std::string& presetFolder);

// The preset's name as the title shows it: the file name without folder and extension.
std::string PresetDisplayName(const std::string& path);

// "3/8 Chorus": the 1-based position, the count and the preset's name.
std::string SetListStatus(std::size_t index, std::size_t count, const std::string& entry);

enum class SetListStep { next, previous };

// Where a step from `position` (none: not started) leads in a list of `count` presets:
// from none, both go to the first; the ends stop the walk (nullopt), as does an empty list.
std::optional<std::size_t> StepThroughSetList(std::size_t count, std::optional<std::size_t> position,
                                              SetListStep step);

// The position file's text for the entry at `index` of the list.
std::string SetListPositionText(std::size_t index, const std::string& entry);

// The position a position file's text gives in `entries`: its line where it was, else the
// first line equal to it; none when the line is gone or the text is not a position.
std::optional<std::size_t> SetListPositionIn(const std::vector<std::string>& entries, const std::string& positionText);

// The set list and position files of this process's environment ("" when there is no home).
std::string UserSetListFile();
std::string UserSetListPositionFile();

// A small text file's contents; "" when it is missing, unreadable, not a regular file or
// larger than a preset file may be (reads never wait, as preset_file.h's).
std::string ReadSmallTextFile(const std::string& path);

// The largest set list read: thousands of songs with their comments, far below what would
// stall the window.
constexpr std::size_t SET_LIST_FILE_LIMIT = 1024 * 1024;

// Where a set list, its position and its presets are, and the lock that every change to the
// list or the position is made under ("<folder of the position>/setlist.lock").
struct SetListPlace {
    std::string listFile;
    std::string positionFile;
    std::string presetFolder;
};

// The place of this process's environment (UserSetListFile, UserSetListPositionFile,
// UserPresetFolder).
SetListPlace UserSetListPlace();

// The set list as read from its file: read whole, missing (an empty list, which a change may
// create), or unreadable, which is never taken for an empty list.
struct SetListText {
    enum class Status { read, missing, unreadable };
    Status status = Status::missing;
    std::string text;                  // the whole file (read)
    std::vector<std::string> entries;  // ParseSetList(text)
    std::string problem;               // unreadable: "The set list <path> could not be read: <why>"
};

SetListText ReadSetList(const std::string& path);

// Appends the line `entry` to the set list, under the lock: the file is rewritten atomically
// from what was read (a new one starts with SET_LIST_TEMPLATE). Refused, leaving the file as
// it is, when it could not be read whole or the lock was not had within `wait`. Returns ""
// when done, else the message that says why not.
std::string AddToSetList(const SetListPlace& place, const std::string& entry, std::chrono::milliseconds wait);

// What a step did with the preset an entry names.
enum class SetListEntryOutcome {
    applied,     // the preset was loaded (and sent where the caller sends it)
    unloadable,  // the file could not be read or is no preset it can take: the walk moves past it
    notApplied,  // it failed for another reason (the unit): the walk stays where it was
};

// Loads or applies the preset file at `path`, whose place in the list `status` tells
// ("3/8 Chorus", SetListStatus); may throw, which ends the step with the walk where it was.
using ApplySetListEntry = std::function<SetListEntryOutcome(const std::string& path, const std::string& status)>;

// How a step through the set list ended.
struct SetListStepResult {
    enum class Outcome {
        applied,         // the preset at `index` was applied; the walk stands on it
        skipped,         // the entry at `index` could not be loaded: the walk stands on it, so
                         // the next step goes past it
        notApplied,      // the apply failed otherwise; the walk stays where it was
        listUnreadable,  // `problem` says why
        listEmpty,       // the list holds no preset
        atEnd,           // the walk stops at this end
        busy,            // another step kept the lock longer than the wait
    };
    Outcome outcome = Outcome::listEmpty;
    std::size_t index = 0;  // the entry stepped to (applied, skipped, notApplied)
    std::size_t count = 0;  // entries in the list
    std::string entry;
    std::string problem;
    bool positionKept = true;  // false when the position could not be written
};

// One step, from reading the list and the position to writing the new position, under the
// lock, so that steps taken by several processes at once are each counted once. `apply` runs
// under it too.
SetListStepResult StepSetList(const SetListPlace& place, SetListStep step, const ApplySetListEntry& apply,
                              std::chrono::milliseconds wait);

}  // namespace midi_pedal
