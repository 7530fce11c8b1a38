#include "Gamepad.h"

#include "PlaySession.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

namespace {

// A stick at rest is seldom at 0; within this it counts as centred.
constexpr float DeadZone = 0.2f; // of full tilt

// Past the dead zone the stick's tilt rises from 0 to full, so that a small push
// moves the paddle slowly instead of jumping to a fifth of its speed.
float SteerOfStick(float x)
{
    const float tilt = std::min(std::abs(x), 1.0f);
    if (tilt <= DeadZone) {
        return 0.0f;
    }
    return std::copysign((tilt - DeadZone) / (1.0f - DeadZone), x);
}

} // namespace

GamepadCommands CommandsOf(const GamepadState& now, const GamepadState& before)
{
    GamepadCommands commands;
    const float pad = (now.padRight ? 1.0f : 0.0f) - (now.padLeft ? 1.0f : 0.0f);
    // The pad goes at full speed and wins over the stick.
    commands.steer = pad != 0.0f ? pad : SteerOfStick(now.leftStickX);
    commands.launch = now.south && !before.south;
    commands.pause = now.start && !before.start;
    return commands;
}

std::optional<GamepadState> ReadGamepad()
{
    for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
        GLFWgamepadstate state;
        if (glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state)) {
            GamepadState read;
            read.leftStickX = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
            read.padLeft = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] == GLFW_PRESS;
            read.padRight = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] == GLFW_PRESS;
            read.south = state.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
            read.start = state.buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
            return read;
        }
    }
    return std::nullopt;
}

void PollGamepad(PlaySession& session, GamepadState& before)
{
    const GamepadState now = ReadGamepad().value_or(GamepadState());
    const GamepadCommands commands = CommandsOf(now, before);
    session.SteerPaddle(commands.steer);
    if (commands.launch) {
        session.Launch();
    }
    if (commands.pause) {
        session.TogglePause();
    }
    before = now;
}
