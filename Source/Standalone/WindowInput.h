#pragma once
// What a GLFW window's events leave for `lagunar`'s frame loop between two
// frames, and how they reach the play session: key presses, the window's new
// size, a lost focus, and the pointer, which moves the paddle in play and points
// and clicks on the options screen. The pointer stays visible and free all the
// time; its moves reach the paddle only while the game is in play.

#include "KeyBindings.h"

#include <optional>
#include <vector>

struct GLFWwindow;
class PlaySession;

struct MousePosition {
    int x = 0;
    int y = 0;
};

// A mouse button pressed, and the framebuffer pixel the pointer was on.
struct Click {
    int button; // GLFW's
    MousePosition at;
};

struct WindowInput {
    std::vector<KeyAction> pressed;         // since the last frame, in order
    std::vector<Click> clicks;              // since the last frame, in order
    std::optional<MousePosition> pointedAt; // the framebuffer pixel the pointer last moved to, none while it rests
    int newWidth = 0;                       // pixels of the framebuffer, 0 while unchanged
    int newHeight = 0;
    bool focusLost = false; // since the last frame
};

// Sets the window's callbacks to fill input, which must outlive the window's events.
void ListenTo(GLFWwindow* window, WindowInput& input);

MousePosition ReadMousePosition(GLFWwindow* window);

// The pointer's step since previous and the buttons held, to the session; previous becomes now.
void SteerWithMouse(GLFWwindow* window, MousePosition& previous, PlaySession& session);

// On the options screen the pointer chooses the line it moves onto, a left click
// changes a line as Right does and a right click as Left does; elsewhere they do
// nothing here. Empties what it took.
void ApplyPointer(WindowInput& input, PlaySession& session);

// X tells a change of focus in steps: a window opened under the pointer loses
// the focus that followed the pointer as it takes the focus for itself. Only
// where the focus is once they are all in counts. Empties what it took.
void ApplyFocus(GLFWwindow* window, WindowInput& input, PlaySession& session);
