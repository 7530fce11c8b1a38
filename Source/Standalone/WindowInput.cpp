/*
 * Collects what GLFW's callbacks report while events are polled and hands it to the play session
 * once per frame. The callbacks only write into the WindowInput that ListenTo attached to the
 * window; the Apply functions read it later and empty their part. Steering the paddle bypasses
 * that record and compares the pointer's position with that of the frame before.
 */
#include "WindowInput.h"

#include "MouseState.h"
#include "PlaySession.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace {

constexpr double PixelsPerWorldUnit = 25.0;

// Valid only after ListenTo has stored the pointer, which every callback here relies on.
WindowInput& InputOf(GLFWwindow* window)
{
    return *static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
}

// The pointer's place in framebuffer pixels, where the overlay draws: GLFW gives
// it in screen coordinates, which a scaled desktop makes larger or smaller.
MousePosition PointerPixel(GLFWwindow* window, double x, double y)
{
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(window, &pixelWidth, &pixelHeight);
    // Skipped for a window without a size, which would divide by zero. With a window 800 wide and
    // a framebuffer 1600 wide, x = 400.5 becomes 801.
    if (windowWidth > 0 && windowHeight > 0) {
        x *= static_cast<double>(pixelWidth) / windowWidth;
        y *= static_cast<double>(pixelHeight) / windowHeight;
    }
    // floor, because a plain cast rounds towards zero and would turn -0.5, just outside the
    // window, into pixel 0.
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

void OnCursorPos(GLFWwindow* window, double x, double y)
{
    InputOf(window).pointedAt = PointerPixel(window, x, y);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int)
{
    if (action == GLFW_PRESS) {
        double x = 0.0, y = 0.0;
        // The button event carries no position, so it is asked for here.
        glfwGetCursorPos(window, &x, &y);
        InputOf(window).clicks.push_back({button, PointerPixel(window, x, y)});
    }
}

void OnKey(GLFWwindow* window, int key, int, int action, int)
{
    // Held keys are polled, but their presses move through the options screen too.
    const std::optional<KeyBinding> binding = BindingOf(key);
    // Releases and GLFW's key repeats are left out, so holding Down in the options moves one line
    // only.
    if (action == GLFW_PRESS && binding) {
        InputOf(window).pressed.push_back(binding->action);
    }
}

// A minimised window reports a size of 0, which has nothing to draw into.
void OnFramebufferSize(GLFWwindow* window, int width, int height)
{
    if (width > 0 && height > 0) {
        InputOf(window).newWidth = width;
        InputOf(window).newHeight = height;
    }
}

// GLFW leaves out X's focus changes of a grab; the focus coming back does not resume.
void OnWindowFocus(GLFWwindow* window, int focused)
{
    if (focused == GLFW_FALSE) {
        InputOf(window).focusLost = true;
    }
}

} // namespace

void ListenTo(GLFWwindow* window, WindowInput& input)
{
    // Set before the callbacks, which dereference it.
    glfwSetWindowUserPointer(window, &input);
    glfwSetKeyCallback(window, OnKey);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    glfwSetWindowFocusCallback(window, OnWindowFocus);
    glfwSetCursorPosCallback(window, OnCursorPos);
    glfwSetMouseButtonCallback(window, OnMouseButton);
}

// In screen coordinates, unlike PointerPixel, so it suits differences between frames but not
// places on the overlay.
MousePosition ReadMousePosition(GLFWwindow* window)
{
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

void SteerWithMouse(GLFWwindow* window, MousePosition& previous, PlaySession& session)
{
    const MousePosition mouse = ReadMousePosition(window);
    MouseState state;
    // The divisor is a double, so small steps survive: 10 units of pointer movement give 0.4.
    state.dx = static_cast<float>((mouse.x - previous.x) / PixelsPerWorldUnit);
    state.dy = static_cast<float>((mouse.y - previous.y) / PixelsPerWorldUnit);
    state.leftButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_RELEASE;
    state.rightButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) != GLFW_RELEASE;
    // Moved on whatever the session does with the step, so movement during a pause does not add up
    // to a jump afterwards.
    previous = mouse;
    session.ProcessMouse(state);
}

void ApplyPointer(WindowInput& input, PlaySession& session)
{
    if (session.IsOptionsShown()) {
        if (input.pointedAt) {
            session.PointAtOption(input.pointedAt->x, input.pointedAt->y);
        }
        for (const Click& click : input.clicks) {
            if (click.button == GLFW_MOUSE_BUTTON_LEFT || click.button == GLFW_MOUSE_BUTTON_RIGHT) {
                session.ClickOption(click.at.x, click.at.y, click.button == GLFW_MOUSE_BUTTON_LEFT ? 1 : -1);
            }
        }
    }
    // Emptied also when the options are closed; otherwise a click made in play would act on a line
    // once they open.
    input.pointedAt.reset();
    input.clicks.clear();
}

void ApplyFocus(GLFWwindow* window, WindowInput& input, PlaySession& session)
{
    // The flag alone is not enough: focus lost and regained within one poll leaves it set, while
    // the window has the focus again.
    if (input.focusLost && glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_FALSE) {
        session.FocusLost();
    }
    input.focusLost = false;
}
