// lagunar: the game in a GLFW window with an unthrottled frame loop.

#include "ConfigFile.h"
#include "FixedState.h"
#include "Gamepad.h"
#include "GlfwWindow.h"
#include "KeyBindings.h"
#include "MouseState.h"
#include "PlaySession.h"
#include "PlayerSettings.h"
#include "ResourcesPath.h"
#include "WindowIcon.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <boost/filesystem.hpp>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double MaxFrameTime = 0.1; // seconds; a slow frame never advances the game further
constexpr double PixelsPerWorldUnit = 25.0;

void WarnIfResourcesMissing()
{
    const boost::filesystem::path resources(ResourcesPath);
    if (!boost::filesystem::exists(resources)) {
        std::cerr << "Path does not exist: "
                  << boost::filesystem::absolute(resources, boost::filesystem::current_path()) << std::endl;
    }
}

struct MousePosition {
    int x = 0;
    int y = 0;
};

MousePosition ReadMousePosition(GLFWwindow* window)
{
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

// A mouse button pressed, and the framebuffer pixel the pointer was on.
struct Click {
    int button; // GLFW's
    MousePosition at;
};

// What the window's callbacks leave for the frame loop.
struct WindowInput {
    std::vector<KeyAction> pressed;         // since the last frame, in order
    std::vector<Click> clicks;              // since the last frame, in order
    std::optional<MousePosition> pointedAt; // the framebuffer pixel the pointer last moved to, none while it rests
    int newWidth = 0;                       // pixels of the framebuffer, 0 while unchanged
    int newHeight = 0;
};

// The pointer's place in framebuffer pixels, where the overlay draws: GLFW gives
// it in screen coordinates, which a scaled desktop makes larger or smaller.
MousePosition PointerPixel(GLFWwindow* window, double x, double y)
{
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(window, &pixelWidth, &pixelHeight);
    if (windowWidth > 0 && windowHeight > 0) {
        x *= static_cast<double>(pixelWidth) / windowWidth;
        y *= static_cast<double>(pixelHeight) / windowHeight;
    }
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

// Only the free pointer points and clicks: a taken one's place is GLFW's virtual
// one, and its clicks launch balls, which the options screen must not take for its own.
bool IsPointerFree(GLFWwindow* window)
{
    return glfwGetInputMode(window, GLFW_CURSOR) == GLFW_CURSOR_NORMAL;
}

void OnCursorPos(GLFWwindow* window, double x, double y)
{
    if (IsPointerFree(window)) {
        static_cast<WindowInput*>(glfwGetWindowUserPointer(window))->pointedAt = PointerPixel(window, x, y);
    }
}

void OnMouseButton(GLFWwindow* window, int button, int action, int)
{
    if (action == GLFW_PRESS && IsPointerFree(window)) {
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(window, &x, &y);
        static_cast<WindowInput*>(glfwGetWindowUserPointer(window))
            ->clicks.push_back({button, PointerPixel(window, x, y)});
    }
}

void OnKey(GLFWwindow* window, int key, int, int action, int)
{
    // Held keys are polled, but their presses move through the options screen too.
    const std::optional<KeyBinding> binding = BindingOf(key);
    if (action == GLFW_PRESS && binding) {
        static_cast<WindowInput*>(glfwGetWindowUserPointer(window))->pressed.push_back(binding->action);
    }
}

// A minimised window reports a size of 0, which has nothing to draw into.
void OnFramebufferSize(GLFWwindow* window, int width, int height)
{
    if (width > 0 && height > 0) {
        WindowInput& input = *static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
        input.newWidth = width;
        input.newHeight = height;
    }
}

MouseState ReadMouse(GLFWwindow* window, MousePosition& previous)
{
    const MousePosition mouse = ReadMousePosition(window);
    MouseState state;
    state.dx = static_cast<float>((mouse.x - previous.x) / PixelsPerWorldUnit);
    state.dy = static_cast<float>((mouse.y - previous.y) / PixelsPerWorldUnit);
    state.leftButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_RELEASE;
    state.rightButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) != GLFW_RELEASE;
    previous = mouse;
    return state;
}

// On the options screen the pointer chooses the line it moves onto, a left click
// changes a line as Right does and a right click as Left does. Empties what it took.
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
    input.pointedAt.reset();
    input.clicks.clear();
}

// In play the game takes the pointer, hidden and held in the window, so that the
// paddle follows however far the mouse goes; on the options screen, in a pause
// and after a lost game it is the player's, shown and free.
void FollowPointerMode(GLFWwindow* window, const PlaySession& session, MousePosition& previous)
{
    const int wanted = session.IsInPlay() ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL;
    if (glfwGetInputMode(window, GLFW_CURSOR) != wanted) {
        glfwSetInputMode(window, GLFW_CURSOR, wanted);
        // A freed pointer goes back to where it was taken, and the free pointer's
        // travel is not the paddle's: the next step counts from here.
        previous = ReadMousePosition(window);
    }
}

void RunFrameLoop(GLFWwindow* window, PlaySession& session, ScreenMode& screenMode, int width, int height)
{
    WindowInput input;
    glfwSetWindowUserPointer(window, &input);
    glfwSetKeyCallback(window, OnKey);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    glfwSetCursorPosCallback(window, OnCursorPos);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    const HudPanel keys = KeysPanel();
    session.Resize(width, height);

    double dt = 0.0;
    double previousTime = glfwGetTime();
    MousePosition previousMouse = ReadMousePosition(window);
    GamepadState pad;

    while (!glfwWindowShouldClose(window)) {
        // Only a window that changed its size is set up anew.
        if (input.newWidth != 0) {
            session.Resize(input.newWidth, input.newHeight);
            input.newWidth = input.newHeight = 0;
        }
        session.DrawFrame();
        // While paused the game ignores both calls; dt stays one frame's time, so
        // the first update after the pause is a normal step.
        session.Tick(static_cast<float>(dt));
        session.ProcessMouse(ReadMouse(window, previousMouse));

        PollHeldKeys(window, session);
        PollGamepad(session, pad);
        ApplyPressedKeys(input.pressed, session, screenMode, keys);
        ApplyPointer(input, session);
        FollowPointerMode(window, session, previousMouse);

        glfwSwapBuffers(window);
        // Events are taken in once per frame, right after the swap, as GLFW 2 did it.
        glfwPollEvents();

        dt = glfwGetTime() - previousTime;
        previousTime = glfwGetTime();
        session.FrameShown(dt);
        if (dt > MaxFrameTime) {
            dt = MaxFrameTime;
        }
    }
    // Escape or the window's close button leaves the game: it counts as it stands.
    session.EndGame();
}

// Keeps a console opened for the game from closing over the report; a script or
// a test has no terminal on standard input and never waits.
void WaitForEnterOnTerminal()
{
    if (isatty(STDIN_FILENO)) {
        std::cout << "Press Enter to continue..." << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
}

} // namespace

int main()
{
    GlfwLibrary glfw;
    try {
        const ConfigFile config("Config.cfg");
        const PlayerSettings settings = ReadAndReportSettings(config, std::cout);
        const int width = config.GetValue<int>("XRes");
        const int height = config.GetValue<int>("YRes");
        const bool fullscreen = config.GetValue<bool>("Fullscreen");

        WarnIfResourcesMissing();

        glfw.Init();
        Window window(width, height, fullscreen);
        SetUpProjection(width, height);
        glewInit();

        ScreenMode screenMode(window.Handle(), width, height);
        FrontEnd frontEnd;
        frontEnd.hudStyle.keysKey = "F1";
        frontEnd.settingsFile = "Config.cfg";
        frontEnd.isFullScreen = [&screenMode] { return screenMode.IsFullScreen(); };
        frontEnd.setFullScreen = [&screenMode](bool fullScreen) {
            if (fullScreen != screenMode.IsFullScreen()) {
                screenMode.Toggle();
            }
        };
        PlaySession session(settings, frontEnd);
        window.SetIcon(ReadWindowIcon());
        std::cout << " --- Game started --- " << std::endl;

        SetUpFixedState();
        RunFrameLoop(window.Handle(), session, screenMode, width, height);
    } catch (const std::exception& exception) {
        ReportFailure(exception);
        WaitForEnterOnTerminal();
        return 1;
    }
    return 0;
}
