#pragma once
// The settings of "Config.cfg" that a player tunes to taste: what both programs
// show, play and keep, and how much detail the 3D frame costs. Every one has a
// default, so a file from before its time keeps working. Each program reads them
// once, at its start, and hands them down.

#include <array>
#include <iosfwd>
#include <string_view>

class ConfigFile;

struct PlayerSettings {
    bool showHud = true;
    bool sound = true;
    int soundVolume = 70; // percent
    bool highScores = true;
    int waterImageSize = 512; // pixels a side of each water image
    int renderScale = 100;    // percent of the window's width and height drawn in 3D
};

// Reads every setting above, each with its default when its key is missing;
// a value out of its range is reported as a configuration error.
PlayerSettings ReadPlayerSettings(const ConfigFile& config);

// A program's one read of its settings: the unknown keys of config reported on
// out, then every setting above.
PlayerSettings ReadAndReportSettings(const ConfigFile& config, std::ostream& out);

// Every key that some program reads, so that a misspelt one can be noticed.
inline constexpr std::array<std::string_view, 10> KnownSettingKeys = {
    "XRes",  "YRes",        "Fullscreen", "StartLevel",     "ShowHud",
    "Sound", "SoundVolume", "HighScores", "WaterImageSize", "RenderScale"};

// One line on out for each key of config that is not among KnownSettingKeys,
// naming it and its line, in the file's order: a misspelt key would otherwise
// leave its setting at the default without a word.
void ReportUnknownSettings(const ConfigFile& config, std::ostream& out);
