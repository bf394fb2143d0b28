#pragma once
// The configuration entries the preset commands keep between starts.

// The last preset's file name alone, as older versions stored it.
constexpr char LAST_PRESET_KEY[] = "LastPreset";
// The folder that preset was saved to or loaded from: both file choosers start there, since
// GTK's chooser keeps no folder of its own and would start in the working directory.
constexpr char LAST_PRESET_FOLDER_KEY[] = "LastPresetFolder";
