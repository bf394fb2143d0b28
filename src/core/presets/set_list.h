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
// the position follows its line, and starts afresh when the line is gone.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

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
