#pragma once
// The options screen's model: the settings a player changes while playing, one
// a line with its value, the chosen one marked. Up and Down choose and stop at
// the ends; Left and Right change the chosen setting a step, stopping at the
// ends of its range. Nothing here draws or applies a change: the play session
// does, and writes what "Config.cfg" keeps.

#include "PlayerSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The detail choices, from the full picture to the cheapest: each sets every
// setting of the 3D frame's cost at once. None leaves out the refraction pass: on
// Mesa's software driver the lagoon floor that the window then draws costs about
// what the pass saves, so it is the player's own choice alone.
struct DetailChoice {
    const char* name;
    int waterImageSize; // texels a side
    int renderScale;    // percent
    bool waterRefraction;
    bool waterEveryFrame;
    int effectParticles; // percent
    bool detailedScenery;
};
inline constexpr DetailChoice DetailChoices[] = {
    {"High", 512, 100, true, true, 100, true},
    {"Medium", 256, 80, true, false, 100, false},
    {"Low", 256, 60, true, false, 50, false},
};
inline constexpr size_t DetailChoiceCount = sizeof(DetailChoices) / sizeof(DetailChoices[0]);

inline constexpr int EffectParticlesStep = 10; // percent, on the options screen and in the Preferences

// The choice the detail settings make, or none for values of the player's own ("Custom").
std::optional<size_t> DetailChoiceOf(const PlayerSettings& settings);
// Sets every detail setting to those of DetailChoices[choice].
void ApplyDetailChoice(size_t choice, PlayerSettings& settings);

// Everything the screen shows: the settings "Config.cfg" keeps, and what the
// player switches for the run only.
struct OptionValues {
    PlayerSettings settings;
    bool showFrameRate = false;
    bool fullScreen = false;
    int camera = 0; // 0 above the paddle, 1 behind the field, 2 straight down
};

enum class Option {
    Detail,
    Sound,
    SoundVolume,
    ShowOverlay,
    ShowFrameRate,
    FullScreen,
    Camera,
    PaddleSpeed,
    MouseSensitivity,
    // What Detail sets beside the sizes, each also changed on its own.
    WaterRefraction,
    WaterEveryFrame,
    EffectParticles,
    DetailedScenery,
};

class OptionsMenu {
public:
    static constexpr size_t Count = 13;

    void Up();
    void Down();
    void Choose(size_t line);
    size_t Chosen() const;
    Option ChosenOption() const;
    // The values with the chosen setting a step further in direction (-1 or 1):
    // the same values at the end of its range.
    OptionValues Changed(const OptionValues& values, int direction) const;
    std::vector<std::string> Lines(const OptionValues& values) const;

private:
    size_t chosen = 0;
};
