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

// What the window's callbacks leave for the frame loop.
struct WindowInput {
    std::vector<KeyAction> pressed; // since the last frame, in order
    int newWidth = 0;               // pixels of the framebuffer, 0 while unchanged
    int newHeight = 0;
    bool focusLost = false; // since the last frame
};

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

// GLFW leaves out X's focus changes of a grab; the focus coming back does not resume.
void OnWindowFocus(GLFWwindow* window, int focused)
{
    if (focused == GLFW_FALSE) {
        static_cast<WindowInput*>(glfwGetWindowUserPointer(window))->focusLost = true;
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

void RunFrameLoop(GLFWwindow* window, PlaySession& session, ScreenMode& screenMode, int width, int height)
{
    WindowInput input;
    glfwSetWindowUserPointer(window, &input);
    glfwSetKeyCallback(window, OnKey);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    glfwSetWindowFocusCallback(window, OnWindowFocus);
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

        glfwSwapBuffers(window);
        // Events are taken in once per frame, right after the swap, as GLFW 2 did it.
        glfwPollEvents();
        // X tells a change of focus in steps: a window opened under the pointer
        // loses the focus that followed the pointer as it takes the focus for
        // itself. Only where the focus is once they are all in counts.
        if (input.focusLost && glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_FALSE) {
            session.FocusLost();
        }
        input.focusLost = false;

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
        frontEnd.hudStyle.lowDetailWay = "Press O and choose Detail: Low";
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
