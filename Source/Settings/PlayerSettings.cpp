/*
 * Moves the player's settings between the configuration and a plain struct, in both directions.
 * Reading checks the whole configuration first and then fills the struct; writing turns the struct
 * into key and text pairs, and comparing two such lists yields what a change must save. Both
 * directions spell the keys out separately, so a setting has to appear in each under the same key.
 */
#include "PlayerSettings.h"

#include "ConfigFile.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

PlayerSettings ReadPlayerSettings(const ConfigFile& config)
{
    // The reads below test no range themselves: SoundVolume = 150 throws here, since its rule ends
    // at 100. A bad window key such as XRes throws too, although it is not read here.
    CheckSettings(config);
    PlayerSettings settings;
    // The fresh struct supplies each fallback, so the defaults are kept in one place, its member
    // initialisers.
    settings.showHud = config.GetValue<bool>("ShowHud", settings.showHud);
    settings.sound = config.GetValue<bool>("Sound", settings.sound);
    settings.soundVolume = config.GetValue<int>("SoundVolume", settings.soundVolume);
    settings.highScores = config.GetValue<bool>("HighScores", settings.highScores);
    settings.waterImageSize = config.GetValue<int>("WaterImageSize", settings.waterImageSize);
    settings.renderScale = config.GetValue<int>("RenderScale", settings.renderScale);
    settings.waterRefraction = config.GetValue<bool>("WaterRefraction", settings.waterRefraction);
    settings.waterEveryFrame = config.GetValue<bool>("WaterEveryFrame", settings.waterEveryFrame);
    settings.effectParticles = config.GetValue<int>("EffectParticles", settings.effectParticles);
    settings.detailedScenery = config.GetValue<bool>("DetailedScenery", settings.detailedScenery);
    settings.paddleKeySpeed = config.GetValue<int>("PaddleKeySpeed", settings.paddleKeySpeed);
    settings.mouseSensitivity = config.GetValue<int>("MouseSensitivity", settings.mouseSensitivity);
    settings.pauseOnFocusLoss = config.GetValue<bool>("PauseOnFocusLoss", settings.pauseOnFocusLoss);
    return settings;
}

std::vector<SettingText> SettingTexts(const PlayerSettings& settings)
{
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    // A setting left out of this list would never be found changed by ChangedSettings, and so
    // never be saved.
    return {
        {"ShowHud", flag(settings.showHud)},
        {"Sound", flag(settings.sound)},
        {"SoundVolume", std::to_string(settings.soundVolume)},
        {"HighScores", flag(settings.highScores)},
        {"WaterImageSize", std::to_string(settings.waterImageSize)},
        {"RenderScale", std::to_string(settings.renderScale)},
        {"WaterRefraction", flag(settings.waterRefraction)},
        {"WaterEveryFrame", flag(settings.waterEveryFrame)},
        {"EffectParticles", std::to_string(settings.effectParticles)},
        {"DetailedScenery", flag(settings.detailedScenery)},
        {"PaddleKeySpeed", std::to_string(settings.paddleKeySpeed)},
        {"MouseSensitivity", std::to_string(settings.mouseSensitivity)},
        {"PauseOnFocusLoss", flag(settings.pauseOnFocusLoss)},
    };
}

std::vector<SettingText> ChangedSettings(const PlayerSettings& before, const PlayerSettings& after)
{
    const std::vector<SettingText> old = SettingTexts(before);
    std::vector<SettingText> changed;
    for (const SettingText& setting : SettingTexts(after)) {
        // Key and text must both match. With SoundVolume going from 70 to 50, the pair
        // ("SoundVolume", "50") is not in old and is kept, while an untouched ("Sound", "1") is
        // found and dropped.
        if (std::find(old.begin(), old.end(), setting) == old.end()) {
            changed.push_back(setting);
        }
    }
    return changed;
}

void ReportUnknownSettings(const ConfigFile& config, std::ostream& out)
{
    // The line number comes first in the pair so that the plain sort below orders by line.
    std::vector<std::pair<int, std::string>> unknown;
    for (const auto& [key, line] : config.KeyLines()) {
        if (std::find(KnownSettingKeys.begin(), KnownSettingKeys.end(), key) == KnownSettingKeys.end()) {
            unknown.emplace_back(line, key);
        }
    }
    std::sort(unknown.begin(), unknown.end());
    for (const auto& [line, key] : unknown) {
        out << "Unknown setting \"" << key << "\" in line " << line << " of " << config.FileName() << " is ignored"
            << std::endl;
    }
}

PlayerSettings ReadAndReportSettings(const ConfigFile& config, std::ostream& out)
{
    // Goes first because the read may throw: misspelt keys are then still reported when another
    // key's bad value ends it.
    ReportUnknownSettings(config, out);
    return ReadPlayerSettings(config);
}
