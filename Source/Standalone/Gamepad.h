#pragma once
// A gamepad on lagunar's paddle, through GLFW's gamepad interface and its
// built-in mapping database: the left stick and the pad's left and right steer
// the paddle, the south button launches a ball and Start pauses. CommandsOf maps
// one frame's state to what it asks for, apart from GLFW, so that the mapping is
// tried without a pad.

#include <optional>

class PlaySession;

struct GamepadState {
    float leftStickX = 0.0f; // -1 full left to 1 full right
    bool padLeft = false;
    bool padRight = false;
    bool south = false;
    bool start = false;
};

struct GamepadCommands {
    float steer = 0.0f;  // -1 to 1: the share of the paddle's key speed, to the right
    bool launch = false; // the south button went down since the last frame
    bool pause = false;  // Start went down since the last frame
};

GamepadCommands CommandsOf(const GamepadState& now, const GamepadState& before);

// The first joystick that GLFW knows as a gamepad, or none.
std::optional<GamepadState> ReadGamepad();

// A gamepad, where one is plugged in, steering beside the keys: its commands
// since the frame whose state before holds.
void PollGamepad(PlaySession& session, GamepadState& before);
