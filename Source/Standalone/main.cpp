// lagunar: the game in a GLFW window with an unthrottled frame loop.

#include "ConfigFile.h"
#include "Exception.h"
#include "FrontEndState.h"
#include "Game.h"
#include "Hud.h"
#include "Messages.h"
#include "MouseState.h"
#include "PlayerSettings.h"
#include "ResourcesPath.h"
#include "WindowIcon.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <boost/filesystem.hpp>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr double MaxFrameTime = 0.1;      // seconds; a slow frame never advances the game further
constexpr double PixelsPerWorldUnit = 25.0;
constexpr int MaxWindowSize = 32767;      // pixels, the largest a 16-bit X11 coordinate holds

[[noreturn]] void ThrowWindowNotOpened()
{
    const char* reason = nullptr;
    glfwGetError(&reason);
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::WindowNotOpened)
                                      << ErrorDetail(reason != nullptr ? reason : "unknown"));
}

// glfwTerminate runs after everything else, whatever ended the run.
class GlfwLibrary {
public:
    GlfwLibrary() = default;
    ~GlfwLibrary() { glfwTerminate(); }
    GlfwLibrary(const GlfwLibrary&) = delete;
    GlfwLibrary& operator=(const GlfwLibrary&) = delete;

    // Without a display GLFW cannot start; saying so beats the later "not initialized".
    void Init()
    {
        if (!glfwInit()) {
            ThrowWindowNotOpened();
        }
    }
};

// The window and its OpenGL context; it outlives the Game so that the Game's
// destructor still has a context for the OpenGL objects it deletes.
class Window {
public:
    Window(int width, int height, bool fullscreen)
    {
        // GLFW aborts the program on a negative size, and X11 keeps sizes in 16 bits,
        // where a larger one wraps and fails only at the first frame: a size from a
        // damaged "Config.cfg" is reported here instead.
        if (width < 1 || height < 1 || width > MaxWindowSize || height > MaxWindowSize) {
            BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::WindowNotOpened)
                                              << ErrorDetail("Invalid window size " + std::to_string(width) + "x" +
                                                             std::to_string(height)));
        }
        // The game draws with the fixed-function pipeline, so it needs a compatibility context.
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
        // The class that the desktop entry names (StartupWMClass), so that docks
        // match the window to it; GLFW would otherwise take it from the title.
        glfwWindowHintString(GLFW_X11_CLASS_NAME, "Lagunar");
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "Lagunar");
        handle = glfwCreateWindow(width, height, "Lagunar", fullscreen ? glfwGetPrimaryMonitor() : nullptr, nullptr);
        if (handle == nullptr) {
            ThrowWindowNotOpened();
        }
        glfwMakeContextCurrent(handle);
    }
    ~Window() { glfwDestroyWindow(handle); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    GLFWwindow* Handle() const { return handle; }

    // GLFW hands the pixels to the window manager at once; the window keeps no reference.
    void SetIcon(const WindowIconPixels& icon)
    {
        if (icon.width == 0) {
            return;
        }
        GLFWimage image{icon.width, icon.height, const_cast<unsigned char*>(icon.rgba.data())};
        glfwSetWindowIcon(handle, 1, &image);
    }

private:
    GLFWwindow* handle = nullptr;
};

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

// P and N act once per press, however short and however slow the frame, so they
// arrive as key events; the camera keys and Escape are polled once per frame.
struct GameKeys {
    bool togglePause = false;
    bool newGame = false;
};

void OnKey(GLFWwindow* window, int key, int, int action, int)
{
    if (action != GLFW_PRESS) {
        return;
    }
    GameKeys& keys = *static_cast<GameKeys*>(glfwGetWindowUserPointer(window));
    if (key == GLFW_KEY_P) {
        keys.togglePause = true;
    } else if (key == GLFW_KEY_N) {
        keys.newGame = true;
    }
}

void ApplyGameKeys(GameKeys& keys, Game& game)
{
    if (keys.togglePause) {
        game.SetPaused(!game.IsPaused());
    }
    if (keys.newGame) {
        game.RequestNewGame();
    }
    keys = GameKeys();
}

void PollCameraKeysAndEscape(GLFWwindow* window, Game& game)
{
    // Tested in this order, so with several keys held the last one wins.
    if (glfwGetKey(window, GLFW_KEY_1) == GLFW_PRESS) {
        game.cameraMode = 0;
    }
    if (glfwGetKey(window, GLFW_KEY_2) == GLFW_PRESS) {
        game.cameraMode = 1;
    }
    if (glfwGetKey(window, GLFW_KEY_3) == GLFW_PRESS) {
        game.cameraMode = 2;
    }
    if (glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

// hud is empty when the player switched the on-screen display off.
void RunFrameLoop(GLFWwindow* window, Game& game, Hud* hud, int width, int height)
{
    GameKeys keys;
    glfwSetWindowUserPointer(window, &keys);
    glfwSetKeyCallback(window, OnKey);

    double dt = 0.0;
    double previousTime = glfwGetTime();
    MousePosition previousMouse = ReadMousePosition(window);

    while (!glfwWindowShouldClose(window)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.Draw();
        if (hud != nullptr) {
            hud->Draw(game, width, height);
        }
        // While paused the game ignores both calls; dt stays one frame's time, so
        // the first update after the pause is a normal step.
        game.Update(static_cast<float>(dt));

        const MousePosition mouse = ReadMousePosition(window);
        MouseState state;
        state.dx = static_cast<float>((mouse.x - previousMouse.x) / PixelsPerWorldUnit);
        state.dy = static_cast<float>((mouse.y - previousMouse.y) / PixelsPerWorldUnit);
        state.leftButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_RELEASE;
        state.rightButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) != GLFW_RELEASE;
        previousMouse = mouse;
        game.ProcessMouse(state);

        PollCameraKeysAndEscape(window, game);
        ApplyGameKeys(keys, game);

        glfwSwapBuffers(window);
        // Events are taken in once per frame, right after the swap, as GLFW 2 did it.
        glfwPollEvents();

        dt = glfwGetTime() - previousTime;
        previousTime = glfwGetTime();
        if (dt > MaxFrameTime) {
            dt = MaxFrameTime;
        }
    }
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
        ConfigFile config("Config.cfg");
        ReportUnknownSettings(config, std::cout);
        const int width = config.GetValue<int>("XRes");
        const int height = config.GetValue<int>("YRes");
        const bool fullscreen = config.GetValue<bool>("Fullscreen");
        const bool showHud = config.GetValue<bool>("ShowHud", true);

        WarnIfResourcesMissing();

        glfw.Init();
        Window window(width, height, fullscreen);
        SetUpProjection(width, height);
        glewInit();

        Game game;
        game.Init();
        window.SetIcon(ReadWindowIcon());
        std::cout << " --- Game started --- " << std::endl;

        std::unique_ptr<Hud> hud;
        if (showHud) {
            hud = std::make_unique<Hud>();
        }

        SetUpFixedState();
        RunFrameLoop(window.Handle(), game, hud.get(), width, height);
    } catch (const std::exception& exception) {
        std::cout << DiagnosticReport(exception) << std::endl;
        WaitForEnterOnTerminal();
        return 1;
    }
    return 0;
}
