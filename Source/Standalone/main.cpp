// lagunar: the game in a GLFW window with an unthrottled frame loop.

#include "ConfigFile.h"
#include "FixedState.h"
#include "Gamepad.h"
#include "GlfwWindow.h"
#include "KeyBindings.h"
#include "PlaySession.h"
#include "PlayerSettings.h"
#include "ResourcesPath.h"
#include "WindowIcon.h"
#include "WindowInput.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <boost/filesystem.hpp>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

constexpr double MaxFrameTime = 0.1; // seconds; a slow frame never advances the game further

void WarnIfResourcesMissing()
{
    const boost::filesystem::path resources(ResourcesPath);
    if (!boost::filesystem::exists(resources)) {
        std::cerr << "Path does not exist: "
                  << boost::filesystem::absolute(resources, boost::filesystem::current_path()) << std::endl;
    }
}

void RunFrameLoop(GLFWwindow* window, PlaySession& session, ScreenMode& screenMode, int width, int height)
{
    WindowInput input;
    ListenTo(window, input);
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
        SteerWithMouse(window, previousMouse, session);

        PollHeldKeys(window, session);
        PollGamepad(session, pad);
        ApplyPressedKeys(input.pressed, session, screenMode, keys);
        ApplyPointer(input, session);

        glfwSwapBuffers(window);
        // Events are taken in once per frame, right after the swap, as GLFW 2 did it.
        glfwPollEvents();
        ApplyFocus(window, input, session);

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
