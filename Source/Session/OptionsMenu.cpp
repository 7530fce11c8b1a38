/*
 * Moves a selection through a list of options and works out what a step left or right does to the
 * chosen one. Up, Down and Choose keep the selection within the list, Changed applies the step to
 * a copy of the values, and Lines turns values into the texts to show. The menu stores none of the
 * values, so the caller has to keep what Changed returns and pass it in again. The detail level is
 * not stored either: it is recognised from the settings it would write.
 */
#include "OptionsMenu.h"

#include <algorithm>

namespace {

constexpr int VolumeStep = 10;      // percent
constexpr int SensitivityStep = 25; // percent
// Both ends are multiples of SensitivityStep, so a value stopped at either end stays on the same
// grid of steps.
constexpr int SlowestSensitivity = 25;
constexpr int FastestSensitivity = 400;
constexpr int SlowestPaddle = 1; // world units per second
constexpr int FastestPaddle = 100;
constexpr int CameraCount = 3;

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

int Stepped(int value, int direction, int step, int lowest, int highest)
{
    // Values off the grid are not rounded: a volume of 95 goes left to 85, and right to 105, which
    // is cut to 100.
    return std::clamp(value + direction * step, lowest, highest);
}

} // namespace

std::optional<size_t> DetailChoiceOf(const PlayerSettings& settings)
{
    for (size_t choice = 0; choice < DetailChoiceCount; ++choice) {
        // Each choice is tried on a copy. If applying it changes none of the setting texts, it is
        // already in effect, and settings that no choice touches cannot prevent a match.
        PlayerSettings chosen = settings;
        ApplyDetailChoice(choice, chosen);
        if (SettingTexts(chosen) == SettingTexts(settings)) {
            return choice;
        }
    }
    return std::nullopt;
}

void ApplyDetailChoice(size_t choice, PlayerSettings& settings)
{
    // The index is not checked here and must be below DetailChoiceCount. A setting that is to
    // belong to the detail level has to be written below, or DetailChoiceOf will not consider it.
    const DetailChoice& detail = DetailChoices[choice];
    settings.waterImageSize = detail.waterImageSize;
    settings.renderScale = detail.renderScale;
    settings.waterRefraction = detail.waterRefraction;
    settings.waterEveryFrame = detail.waterEveryFrame;
    settings.effectParticles = detail.effectParticles;
    settings.detailedScenery = detail.detailedScenery;
}

void OptionsMenu::Up()
{
    // chosen is unsigned, so 0 - 1 would wrap to a huge index; the first line stays chosen
    // instead.
    chosen = chosen > 0 ? chosen - 1 : 0;
}

void OptionsMenu::Down()
{
    chosen = std::min(chosen + 1, Count - 1);
}

void OptionsMenu::Choose(size_t line)
{
    chosen = std::min(line, Count - 1);
}

size_t OptionsMenu::Chosen() const
{
    return chosen;
}

Option OptionsMenu::ChosenOption() const
{
    // Relies on the other methods keeping chosen below Count, and on the lines standing in the
    // order of the Option values.
    return static_cast<Option>(chosen);
}

OptionValues OptionsMenu::Changed(const OptionValues& values, int direction) const
{
    // A negative direction is Left and a positive one Right. Switches take their state from the
    // direction instead of toggling, so repeating a step changes nothing.
    OptionValues changed = values;
    PlayerSettings& settings = changed.settings;
    switch (ChosenOption()) {
    case Option::Detail: {
        // From values of the player's own, Left goes to the full picture and Right to the cheapest.
        const std::optional<size_t> now = DetailChoiceOf(settings);
        // Signed, so that Left from choice 0 gives -1, which clamp brings back to 0.
        const int last = static_cast<int>(DetailChoiceCount) - 1;
        const int next = now ? std::clamp(static_cast<int>(*now) + direction, 0, last) : (direction < 0 ? 0 : last);
        ApplyDetailChoice(static_cast<size_t>(next), settings);
        break;
    }
    case Option::WaterRefraction:
        // Changing one of the settings behind the detail level by hand makes Detail read "Custom",
        // unless the result happens to equal another choice.
        settings.waterRefraction = direction > 0;
        break;
    case Option::WaterEveryFrame:
        settings.waterEveryFrame = direction > 0;
        break;
    case Option::EffectParticles:
        settings.effectParticles =
            Stepped(settings.effectParticles, direction, EffectParticlesStep, FewestEffectParticles, 100);
        break;
    case Option::DetailedScenery:
        settings.detailedScenery = direction > 0;
        break;
    case Option::Sound:
        // Left is off, Right is on, as on a switch.
        settings.sound = direction > 0;
        break;
    case Option::SoundVolume:
        settings.soundVolume = Stepped(settings.soundVolume, direction, VolumeStep, 0, 100);
        break;
    case Option::ShowOverlay:
        settings.showHud = direction > 0;
        break;
    case Option::ShowFrameRate:
        changed.showFrameRate = direction > 0;
        break;
    case Option::FullScreen:
        changed.fullScreen = direction > 0;
        break;
    case Option::Camera:
        // Cameras count from 0 here and stop at the ends without going round: Right from 2 stays
        // at 2, which Lines shows as 3.
        changed.camera = std::clamp(values.camera + direction, 0, CameraCount - 1);
        break;
    case Option::PaddleSpeed:
        settings.paddleKeySpeed = Stepped(settings.paddleKeySpeed, direction, 1, SlowestPaddle, FastestPaddle);
        break;
    case Option::MouseSensitivity:
        settings.mouseSensitivity =
            Stepped(settings.mouseSensitivity, direction, SensitivityStep, SlowestSensitivity, FastestSensitivity);
        break;
    }
    return changed;
}

std::vector<std::string> OptionsMenu::Lines(const OptionValues& values) const
{
    const PlayerSettings& settings = values.settings;
    const std::optional<size_t> detail = DetailChoiceOf(settings);
    // The position of a text is its line number, so the order must follow Option; otherwise a step
    // would change a different option from the one chosen on screen.
    return {
        std::string("Detail   ") + (detail ? DetailChoices[*detail].name : "Custom"),
        std::string("Sound   ") + OnOff(settings.sound),
        "Sound volume   " + std::to_string(settings.soundVolume),
        std::string("Show overlay   ") + OnOff(settings.showHud),
        std::string("Show frame rate   ") + OnOff(values.showFrameRate),
        std::string("Full screen   ") + OnOff(values.fullScreen),
        "Camera   " + std::to_string(values.camera + 1),
        "Paddle speed for the keys   " + std::to_string(settings.paddleKeySpeed),
        "Mouse sensitivity   " + std::to_string(settings.mouseSensitivity),
        std::string("Water refraction   ") + OnOff(settings.waterRefraction),
        std::string("Water images   ") + (settings.waterEveryFrame ? "every frame" : "every second frame"),
        "Smoke and fire particles   " + std::to_string(settings.effectParticles) + "%",
        std::string("Detailed scenery   ") + OnOff(settings.detailedScenery),
    };
}
