#pragma once
// The mouse as a front end hands it to the game: movement since the previous state
// in world units (dx to the right, dy downwards on the screen) and the held buttons.

struct MouseState {
    float dx = 0.0f;
    float dy = 0.0f;
    bool leftButton = false;
    bool rightButton = false;
};
