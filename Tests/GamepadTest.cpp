// A gamepad's state as lagunar reads it each frame, mapped to the paddle's steer
// and the launch and pause it asks for.

#include "Gamepad.h"

#include <gtest/gtest.h>

namespace {

GamepadState Stick(float x)
{
    GamepadState state;
    state.leftStickX = x;
    return state;
}

// The rows fit a dead zone of 0.2 with the rest stretched to the full range: a stick at 0.6 gives
// (0.6 - 0.2) / (1 - 0.2) = 0.5, while 1.2 is held at 1.
TEST(GamepadTest, StickSteersPastItsDeadZoneAndThePadAtFullSpeed)
{
    GamepadState padLeft;
    padLeft.padLeft = true;
    // The stick points the other way, so the row tells which input wins; had the two been added,
    // the steer would be 0.
    GamepadState padRight = Stick(-1.0f);
    padRight.padRight = true;
    GamepadState both;
    both.padLeft = both.padRight = true;
    const struct {
        const char* what;
        GamepadState state;
        float steer;
    } cases[] = {
        {"at rest", Stick(0.0f), 0.0f},
        {"a drift inside the dead zone", Stick(0.15f), 0.0f},
        {"the edge of the dead zone", Stick(-0.2f), 0.0f},
        {"half way past the dead zone", Stick(0.6f), 0.5f},
        {"full tilt right", Stick(1.0f), 1.0f},
        {"full tilt left", Stick(-1.0f), -1.0f},
        {"beyond full tilt, as some pads report", Stick(1.2f), 1.0f},
        {"the pad's left", padLeft, -1.0f},
        {"the pad's right over the stick's left", padRight, 1.0f},
        {"both sides of the pad", both, 0.0f},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The earlier frame is the same default state in every row, so the expected steer depends
        // on the current state alone.
        EXPECT_NEAR(CommandsOf(row.state, GamepadState()).steer, row.steer, 1e-6f);
    }
}

TEST(GamepadTest, ButtonsActOnceWhenTheyGoDown)
{
    GamepadState up;
    GamepadState down;
    down.south = down.start = true;
    const struct {
        const char* what;
        GamepadState before;
        GamepadState now;
        bool acts;
    } cases[] = {
        {"pressed", up, down, true},
        {"held", down, down, false},
        {"released", down, up, false},
        {"left alone", up, up, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The current frame goes first and the earlier one second; swapped, "pressed" and
        // "released" would trade places.
        const GamepadCommands commands = CommandsOf(row.now, row.before);
        EXPECT_EQ(commands.launch, row.acts);
        EXPECT_EQ(commands.pause, row.acts);
    }
}

} // namespace
