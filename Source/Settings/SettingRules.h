#pragma once
// What each key of "Config.cfg" may hold, and the comment that explains it to a
// player. One table serves the check made before any value is read, the list of
// known keys and the writer, which adds a missing key under its comment: a key
// added here is checked, known and written alike.

#include <array>
#include <string_view>

class ConfigFile;

enum class SettingKind {
    Flag,        // 1 or 0, as lexical_cast<bool> reads it
    WholeNumber, // from min to max
    ImageSide,   // a power of two from min to max
};

struct SettingRule {
    std::string_view key;
    SettingKind kind;
    int min;
    int max;
    // The lines written above the key when it is added to a file, each without its "# ".
    std::string_view comment;
};

inline constexpr int LargestWindowSide = 16384;  // pixels, the largest OpenGL image drivers offer
inline constexpr int LastStartLevel = 99;        // the five layouts repeat; two digits on the overlay
inline constexpr int FewestEffectParticles = 10; // percent: a smoke cloud still shows

inline constexpr std::array<SettingRule, 17> SettingRules = {{
    {"XRes", SettingKind::WholeNumber, 1, LargestWindowSide, "Width of the window in pixels, from 1 to 16384."},
    {"YRes", SettingKind::WholeNumber, 1, LargestWindowSide, "Height of the window in pixels, from 1 to 16384."},
    {"Fullscreen", SettingKind::Flag, 0, 1, "1 opens a full-screen window of XRes x YRes, 0 a normal window."},
    {"StartLevel", SettingKind::WholeNumber, 0, LastStartLevel,
     "Number of the first level, from 0 to 99; the five layouts repeat, so 5 plays layout 0 again."},
    {"ShowHud", SettingKind::Flag, 0, 1,
     "1 shows score, balls, level and messages over the game, 0 shows the game alone."},
    {"Sound", SettingKind::Flag, 0, 1, "1 plays sound effects placed in the scene, 0 keeps both programs silent."},
    {"SoundVolume", SettingKind::WholeNumber, 0, 100, "Loudness of the sound effects, from 0 (silent) to 100 (full)."},
    {"HighScores", SettingKind::Flag, 0, 1,
     "1 keeps the ten best games in \"HighScores.txt\", 0 reads and writes no table."},
    {"WaterImageSize", SettingKind::ImageSide, 128, 512,
     "Side of the water's reflection and refraction images: 512, 256 or 128 pixels.\n"
     "Smaller is faster on a machine without a GPU, with a blurrier reflection."},
    {"RenderScale", SettingKind::WholeNumber, 25, 100,
     "Share of the window, in percent from 25 to 100, at which the 3D scene is drawn\n"
     "before it is scaled up to the window; lower is faster and softer."},
    {"WaterRefraction", SettingKind::Flag, 0, 1,
     "1 draws the scene under the water into an image for the lagoon's surface; 0 lets\n"
     "the lagoon floor show through a tinted surface, which is faster without a GPU."},
    {"WaterEveryFrame", SettingKind::Flag, 0, 1,
     "1 redraws the water's reflection and refraction images every frame, 0 every\n"
     "second frame, which is faster; the waves move every frame either way."},
    {"EffectParticles", SettingKind::WholeNumber, FewestEffectParticles, 100,
     "Share of the smoke and fire particles an explosion makes, in percent from 10\n"
     "to 100; fewer are faster without a GPU and show a thinner cloud."},
    {"DetailedScenery", SettingKind::Flag, 0, 1,
     "1 draws the oasis's ground and palms in full, 0 with fewer polygons, which is\n"
     "faster without a GPU; the dunes, palms and shore stay where they are."},
    {"PaddleKeySpeed", SettingKind::WholeNumber, 1, 100,
     "Speed of the paddle on the arrow keys, in world units per second from 1 to 100;\n"
     "the field is 20 units wide, so 17 crosses it in about 1.2 seconds."},
    {"MouseSensitivity", SettingKind::WholeNumber, 25, 400,
     "How far the paddle follows the mouse, in percent from 25 to 400; 100 is the usual."},
    {"PauseOnFocusLoss", SettingKind::Flag, 0, 1,
     "1 pauses the game when its window loses the keyboard focus, 0 plays on."},
}};

// The rule of key, or nullptr for a key no program reads.
const SettingRule* FindSettingRule(std::string_view key);

// Every known key that config holds is checked against its rule, in the file's
// order, before any program reads a value: the first one that breaks its rule is
// thrown as an Exception whose detail is one sentence a player can act on, with
// the file, the line, the key, the value found and what is expected, e.g.
// "Config.cfg, line 3: XRes = wide is not a whole number from 1 to 16384".
// A key that is missing passes: its reader's default or report applies.
void CheckSettings(const ConfigFile& config);
