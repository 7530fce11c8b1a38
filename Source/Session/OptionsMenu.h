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

// The detail choices, from the full picture to the cheapest.
struct DetailChoice {
    const char* name;
    int waterImageSize; // texels a side
    int renderScale;    // percent
};
inline constexpr DetailChoice DetailChoices[] = {{"High", 512, 100}, {"Medium", 256, 80}, {"Low", 256, 60}};
inline constexpr size_t DetailChoiceCount = sizeof(DetailChoices) / sizeof(DetailChoices[0]);

// The choice these values make, or none for values of the player's own ("Custom").
std::optional<size_t> DetailChoiceOf(int waterImageSize, int renderScale);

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
};

class OptionsMenu {
public:
    static constexpr size_t Count = 9;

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
