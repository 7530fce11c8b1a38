#include "PlayerSettings.h"

#include "ConfigFile.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The water images are square powers of two that the driver mipmaps and filters alike.
int ReadWaterImageSize(const ConfigFile& config)
{
    constexpr int Largest = 512;
    constexpr int Smallest = 128;
    const int size = config.GetValueInRange("WaterImageSize", Largest, Smallest, Largest);
    if (size != 512 && size != 256 && size != 128) {
        BOOST_THROW_EXCEPTION(Exception()
                              << ErrorMessage(Messages::ValueOutOfRange)
                              << ErrorDetail("WaterImageSize = " + std::to_string(size) + ", allowed 512, 256 or 128"));
    }
    return size;
}

} // namespace

PlayerSettings ReadPlayerSettings(const ConfigFile& config)
{
    PlayerSettings settings;
    settings.showHud = config.GetValue<bool>("ShowHud", settings.showHud);
    settings.sound = config.GetValue<bool>("Sound", settings.sound);
    settings.soundVolume = config.GetValueInRange("SoundVolume", settings.soundVolume, 0, 100);
    settings.highScores = config.GetValue<bool>("HighScores", settings.highScores);
    settings.waterImageSize = ReadWaterImageSize(config);
    settings.renderScale = config.GetValueInRange("RenderScale", settings.renderScale, 25, 100);
    return settings;
}

void ReportUnknownSettings(const ConfigFile& config, std::ostream& out)
{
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
    ReportUnknownSettings(config, out);
    return ReadPlayerSettings(config);
}
