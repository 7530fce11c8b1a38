// The options screen's model: choosing stops at the ends, each setting changes a
// step within its range and stops at its ends, and detail values of the
// player's own read as Custom until a choice replaces them; a detail choice sets
// everything the frame's cost depends on at once.

#include "OptionsMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(OptionsMenuTest, ChoosingStopsAtTheEnds)
{
    OptionsMenu menu;
    menu.Up();
    EXPECT_EQ(menu.Chosen(), 0u);
    // Three presses more than there are lines, so the last ones push against the bottom end.
    for (size_t step = 0; step < OptionsMenu::Count + 3; ++step) {
        menu.Down();
    }
    EXPECT_EQ(menu.Chosen(), OptionsMenu::Count - 1);
    // The last option in the enum is expected on the last line; an option added after it changes
    // this expectation.
    EXPECT_EQ(menu.ChosenOption(), Option::DetailedScenery);
    menu.Choose(2);
    EXPECT_EQ(menu.ChosenOption(), Option::SoundVolume);
}

// Each row starts from default values, adjusts them, checks the line's text, makes one change and
// checks the text again. Rows with an empty setUp therefore also pin the defaults, such as volume
// 70 and camera 1, and a changed default breaks them.
TEST(OptionsMenuTest, EachSettingChangesAStepAndStopsAtItsEnds)
{
    const struct {
        // Serves as the line to choose and as the index into the texts, so the enum's order must
        // be the order of the lines.
        Option option;
        // Changes the defaults before the step. The camera is stored from 0 and shown from 1, so
        // setting it to 1 gives "Camera   2". A render scale of 70 matches no detail choice and
        // gives Custom.
        std::function<void(OptionValues&)> setUp;
        // 1 is Right and -1 is Left. For Detail, Right goes down from High through Medium to Low,
        // and from Custom each direction leads to the end on its side: Right to Low, Left to High.
        int direction;
        std::string before; // the line
        // Equal to before when the setting is already at its end. A step that would pass the end
        // is cut short: volume 5 goes to 0.
        std::string after;
    } cases[] = {
        {Option::Detail, [](OptionValues&) {}, 1, "Detail   High", "Detail   Medium"},
        {Option::Detail, [](OptionValues&) {}, -1, "Detail   High", "Detail   High"},
        {Option::Detail, [](OptionValues& v) { ApplyDetailChoice(2, v.settings); }, 1, "Detail   Low", "Detail   Low"},
        {Option::Detail, [](OptionValues& v) { v.settings.renderScale = 70; }, 1, "Detail   Custom", "Detail   Low"},
        {Option::Detail, [](OptionValues& v) { v.settings.renderScale = 70; }, -1, "Detail   Custom", "Detail   High"},
        {Option::Sound, [](OptionValues&) {}, -1, "Sound   on", "Sound   off"},
        {Option::Sound, [](OptionValues&) {}, 1, "Sound   on", "Sound   on"},
        {Option::SoundVolume, [](OptionValues&) {}, 1, "Sound volume   70", "Sound volume   80"},
        {Option::SoundVolume, [](OptionValues& v) { v.settings.soundVolume = 100; }, 1, "Sound volume   100",
         "Sound volume   100"},
        {Option::SoundVolume, [](OptionValues& v) { v.settings.soundVolume = 5; }, -1, "Sound volume   5",
         "Sound volume   0"},
        {Option::ShowOverlay, [](OptionValues&) {}, -1, "Show overlay   on", "Show overlay   off"},
        {Option::ShowFrameRate, [](OptionValues&) {}, 1, "Show frame rate   off", "Show frame rate   on"},
        {Option::FullScreen, [](OptionValues&) {}, 1, "Full screen   off", "Full screen   on"},
        {Option::Camera, [](OptionValues&) {}, -1, "Camera   1", "Camera   1"},
        {Option::Camera, [](OptionValues& v) { v.camera = 1; }, 1, "Camera   2", "Camera   3"},
        {Option::Camera, [](OptionValues& v) { v.camera = 2; }, 1, "Camera   3", "Camera   3"},
        {Option::PaddleSpeed, [](OptionValues&) {}, 1, "Paddle speed for the keys   17",
         "Paddle speed for the keys   18"},
        {Option::PaddleSpeed, [](OptionValues& v) { v.settings.paddleKeySpeed = 1; }, -1,
         "Paddle speed for the keys   1", "Paddle speed for the keys   1"},
        {Option::MouseSensitivity, [](OptionValues&) {}, -1, "Mouse sensitivity   100", "Mouse sensitivity   75"},
        {Option::MouseSensitivity, [](OptionValues& v) { v.settings.mouseSensitivity = 400; }, 1,
         "Mouse sensitivity   400", "Mouse sensitivity   400"},
        {Option::WaterRefraction, [](OptionValues&) {}, -1, "Water refraction   on", "Water refraction   off"},
        {Option::WaterRefraction, [](OptionValues&) {}, 1, "Water refraction   on", "Water refraction   on"},
        {Option::WaterEveryFrame, [](OptionValues&) {}, -1, "Water images   every frame",
         "Water images   every second frame"},
        {Option::WaterEveryFrame, [](OptionValues& v) { v.settings.waterEveryFrame = false; }, 1,
         "Water images   every second frame", "Water images   every frame"},
        {Option::EffectParticles, [](OptionValues&) {}, -1, "Smoke and fire particles   100%",
         "Smoke and fire particles   90%"},
        {Option::EffectParticles, [](OptionValues&) {}, 1, "Smoke and fire particles   100%",
         "Smoke and fire particles   100%"},
        {Option::EffectParticles, [](OptionValues& v) { v.settings.effectParticles = 10; }, -1,
         "Smoke and fire particles   10%", "Smoke and fire particles   10%"},
        {Option::DetailedScenery, [](OptionValues&) {}, -1, "Detailed scenery   on", "Detailed scenery   off"},
        {Option::DetailedScenery, [](OptionValues& v) { v.settings.detailedScenery = false; }, 1,
         "Detailed scenery   off", "Detailed scenery   on"},
    };
    // Detail and what it gives up read each other: a choice shows in every line
    // of the family, a change of one of the others in Detail's.
    const auto inDetailFamily = [](size_t line) {
        const Option option = static_cast<Option>(line);
        // The relation runs both ways, so the caller below asks it of the changed line and of the
        // line compared.
        return option == Option::Detail || option == Option::WaterRefraction || option == Option::WaterEveryFrame ||
               option == Option::EffectParticles || option == Option::DetailedScenery;
    };
    for (const auto& row : cases) {
        // All rows share the assertions below, so the trace names the row and the key that failed.
        SCOPED_TRACE(row.before + (row.direction > 0 ? ", Right" : ", Left"));
        OptionsMenu menu;
        menu.Choose(static_cast<size_t>(row.option));
        OptionValues values;
        row.setUp(values);
        const size_t line = static_cast<size_t>(row.option);
        // A wrong starting text is fatal, since the text after the change would then prove
        // nothing; it ends the whole test, later rows included.
        ASSERT_EQ(menu.Lines(values).at(line), row.before);
        // The result is kept apart from values, because the loop below compares the two line by
        // line.
        const OptionValues changed = menu.Changed(values, row.direction);
        EXPECT_EQ(menu.Lines(changed).at(line), row.after);
        // Nothing but the chosen line changes, outside its family.
        for (size_t other = 0; other < OptionsMenu::Count; ++other) {
            // For Sound all the other lines must stay as they were. For Detail the water, particle
            // and scenery lines may differ, but Sound volume may not.
            if (other != line && !(inDetailFamily(line) && inDetailFamily(other))) {
                EXPECT_EQ(menu.Lines(changed)[other], menu.Lines(values)[other]);
            }
        }
    }
}

TEST(OptionsMenuTest, EachDetailChoiceSetsAllItGivesUpAndAnyOtherValueReadsAsCustom)
{
    const auto line = [](const OptionValues& values, Option option) {
        // The text is read through a throwaway menu, so the line chosen in the menu under test
        // plays no part.
        return OptionsMenu().Lines(values).at(static_cast<size_t>(option));
    };
    const struct {
        // Also the index expected from DetailChoiceOf: 0 is High, 1 Medium and 2 Low.
        size_t steps; // Right from the defaults
        const char* detail;
        // On in all three choices, so turning refraction off gives Custom whichever choice it
        // started from.
        const char* refraction;
        const char* images;
        const char* particles;
        const char* scenery;
    } cases[] = {
        {0, "Detail   High", "Water refraction   on", "Water images   every frame", "Smoke and fire particles   100%",
         "Detailed scenery   on"},
        {1, "Detail   Medium", "Water refraction   on", "Water images   every second frame",
         "Smoke and fire particles   100%", "Detailed scenery   off"},
        {2, "Detail   Low", "Water refraction   on", "Water images   every second frame",
         "Smoke and fire particles   50%", "Detailed scenery   off"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.detail);
        // No line is chosen before the steps below: they rely on a new menu starting at Detail.
        OptionsMenu menu;
        OptionValues values;
        for (size_t step = 0; step < row.steps; ++step) {
            values = menu.Changed(values, 1);
        }
        EXPECT_EQ(line(values, Option::Detail), row.detail);
        EXPECT_EQ(line(values, Option::WaterRefraction), row.refraction);
        EXPECT_EQ(line(values, Option::WaterEveryFrame), row.images);
        EXPECT_EQ(line(values, Option::EffectParticles), row.particles);
        EXPECT_EQ(line(values, Option::DetailedScenery), row.scenery);
        EXPECT_EQ(DetailChoiceOf(values.settings), row.steps);

        // Any one of them changed alone leaves the choice, and changed back returns to it.
        for (const Option option :
             {Option::WaterRefraction, Option::WaterEveryFrame, Option::EffectParticles, Option::DetailedScenery}) {
            // Moves the menu away from Detail, which is fine here because the steps are done and
            // the next row makes a new menu.
            menu.Choose(static_cast<size_t>(option));
            // Both directions are tried because a setting may stand at an end. At High the
            // particles are at 100%, so Right does nothing and Left gives 90%; at Low they are at
            // 50% and can move both ways.
            for (const int direction : {-1, 1}) {
                const OptionValues changed = menu.Changed(values, direction);
                // An unchanged text means the press ran into an end, so the choice still holds and
                // there is nothing to undo.
                if (line(changed, option) != line(values, option)) {
                    EXPECT_EQ(line(changed, Option::Detail), "Detail   Custom") << line(changed, option);
                    // One step back must restore the exact value, or the settings would go on
                    // reading as Custom.
                    EXPECT_EQ(DetailChoiceOf(menu.Changed(changed, -direction).settings), row.steps);
                }
            }
        }
    }
}

} // namespace
