// lagunar: the game in a GLFW window with an unthrottled frame loop.

#include "ConfigFile.h"
#include "FixedState.h"
#include "GlfwWindow.h"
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
#include <string>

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

// P, N, M, H, F and F11 act once per press, however short and however slow the
// frame, so they arrive as key events; the camera keys and Escape are polled once per frame.
struct GameKeys {
    bool togglePause = false;
    bool newGame = false;
    bool toggleSound = false;
    bool toggleTable = false;
    bool toggleFrameRate = false;
    bool toggleFullScreen = false;
};

// What the window's callbacks leave for the frame loop.
struct WindowInput {
    GameKeys keys;
    int newWidth = 0; // pixels of the framebuffer, 0 while unchanged
    int newHeight = 0;
};

void OnKey(GLFWwindow* window, int key, int, int action, int)
{
    if (action != GLFW_PRESS) {
        return;
    }
    GameKeys& keys = static_cast<WindowInput*>(glfwGetWindowUserPointer(window))->keys;
    if (key == GLFW_KEY_P) {
        keys.togglePause = true;
    } else if (key == GLFW_KEY_N) {
        keys.newGame = true;
    } else if (key == GLFW_KEY_M) {
        keys.toggleSound = true;
    } else if (key == GLFW_KEY_H) {
        keys.toggleTable = true;
    } else if (key == GLFW_KEY_F) {
        keys.toggleFrameRate = true;
    } else if (key == GLFW_KEY_F11) {
        keys.toggleFullScreen = true;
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

// What the player's keys ask of the session.
void ApplyGameKeys(GameKeys& keys, PlaySession& session)
{
    if (keys.togglePause) {
        session.TogglePause();
    }
    if (keys.newGame) {
        session.RequestNewGame();
    }
    if (keys.toggleSound) {
        session.SetMuted(!session.IsMuted());
    }
    if (keys.toggleTable) {
        session.ToggleTable();
    }
    if (keys.toggleFrameRate) {
        session.ToggleFrameRate();
    }
    keys = GameKeys();
}

void PollCameraKeysAndEscape(GLFWwindow* window, PlaySession& session)
{
    // Tested in this order, so with several keys held the last one wins.
    const int cameraKeys[] = {GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3};
    for (int mode = 0; mode < 3; ++mode) {
        if (glfwGetKey(window, cameraKeys[mode]) == GLFW_PRESS) {
            session.SelectCamera(mode);
        }
    }
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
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

void RunFrameLoop(GLFWwindow* window, PlaySession& session, int width, int height)
{
    WindowInput input;
    glfwSetWindowUserPointer(window, &input);
    glfwSetKeyCallback(window, OnKey);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    ScreenMode screenMode(window, width, height);
    session.Resize(width, height);

    double dt = 0.0;
    double previousTime = glfwGetTime();
    MousePosition previousMouse = ReadMousePosition(window);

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

        PollCameraKeysAndEscape(window, session);
        if (input.keys.toggleFullScreen) {
            screenMode.Toggle();
        }
        ApplyGameKeys(input.keys, session);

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

        PlaySession session(settings, FrontEnd());
        window.SetIcon(ReadWindowIcon());
        std::cout << " --- Game started --- " << std::endl;

        SetUpFixedState();
        RunFrameLoop(window.Handle(), session, width, height);
    } catch (const std::exception& exception) {
        ReportFailure(exception);
        WaitForEnterOnTerminal();
        return 1;
    }
    return 0;
}
