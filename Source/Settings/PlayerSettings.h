#pragma once
// The settings of "Config.cfg" that a player tunes to taste: what both programs
// show, play and keep, and how much detail the 3D frame costs. Every one has a
// default, so a file from before its time keeps working. Each program reads them
// once, at its start, and hands them down.

#include "SettingRules.h"

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ConfigFile;

struct PlayerSettings {
    bool showHud = true;
    bool sound = true;
    int soundVolume = 70; // percent
    bool highScores = true;
    int waterImageSize = 512; // pixels a side of each water image
    int renderScale = 100;    // percent of the window's width and height drawn in 3D
    bool waterRefraction = true;
    bool waterEveryFrame = true;
    int effectParticles = 100;   // percent of the smoke and fire particles
    bool detailedScenery = true; // the oasis's full models, or those with fewer polygons
    int paddleKeySpeed = 17;     // world units per second: the 20-unit field in about 1.2 s
    int mouseSensitivity = 100;  // percent of the usual pixel-to-world factor
    bool pauseOnFocusLoss = true;
};

// Reads every setting above, each with its default when its key is missing,
// after CheckSettings: a bad value of any known key is reported as a
// configuration error in a sentence that names its line.
PlayerSettings ReadPlayerSettings(const ConfigFile& config);

// A program's one read of its settings: the unknown keys of config reported on
// out, then every setting above. Called before the program's own look-ups of
// the window keys, so that their values are checked too.
PlayerSettings ReadAndReportSettings(const ConfigFile& config, std::ostream& out);

// Every key that some program reads, so that a misspelt one can be noticed: the
// keys of SettingRules, so that none is known without being checked.
inline constexpr std::array<std::string_view, SettingRules.size()> KnownSettingKeys = [] {
    std::array<std::string_view, SettingRules.size()> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = SettingRules[i].key;
    }
    return keys;
}();

// A setting as the writer puts it into the file: its key and its value's text.
using SettingText = std::pair<std::string, std::string>;

// Every setting of PlayerSettings as key and text, in the file's order: what
// ReadPlayerSettings reads back as the same settings.
std::vector<SettingText> SettingTexts(const PlayerSettings& settings);

// Only the settings that differ between before and after, as their texts in
// after: what a change made while playing writes back, leaving the player's
// spelling of every other value alone.
std::vector<SettingText> ChangedSettings(const PlayerSettings& before, const PlayerSettings& after);

// One line on out for each key of config that is not among KnownSettingKeys,
// naming it and its line, in the file's order: a misspelt key would otherwise
// leave its setting at the default without a word.
void ReportUnknownSettings(const ConfigFile& config, std::ostream& out);
