// lagunar: the game in a GLFW window with an unthrottled frame loop.

#include "ConfigFile.h"
#include "Exception.h"
#include "FrameRateMeter.h"
#include "FixedState.h"
#include "Game.h"
#include "HighScores.h"
#include "Hud.h"
#include "Messages.h"
#include "MouseState.h"
#include "PlayerSettings.h"
#include "ResourcesPath.h"
#include "ScaledFrame.h"
#include "SoundPlayer.h"
#include "WindowIcon.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <boost/filesystem.hpp>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double MaxFrameTime = 0.1; // seconds; a slow frame never advances the game further
constexpr double PixelsPerWorldUnit = 25.0;
constexpr int MaxWindowSize = 32767; // pixels, the largest a 16-bit X11 coordinate holds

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

// The high-score table as this program keeps and shows it: each game is counted
// once, when it is lost or left, and the table shows under the "Game over"
// banner; H shows or hides it at any time, pausing a game in play while shown
// and giving back the pause it found when hidden.
class HighScoreBoard {
public:
    HighScoreBoard() : file("HighScores.txt", std::cerr), name(LoginName()) {}

    void CountGame(const Game& game)
    {
        if (counted) {
            return;
        }
        counted = true;
        newEntry = file.Record(MakeHighScoreEntry(game.score, game.level, name, std::time(nullptr)));
        shown = shown || game.IsGameOver();
    }

    void NewGame()
    {
        counted = false;
        newEntry.reset();
        shown = false;
    }

    void Toggle(Game& game)
    {
        shown = !shown;
        if (game.IsGameOver()) {
            return;
        }
        if (shown) {
            pausedBefore = game.IsPaused();
            game.SetPaused(true);
        } else {
            game.SetPaused(pausedBefore);
        }
    }

    // While the table pauses a game in play, only H ends that pause.
    bool HoldsPause(const Game& game) const { return shown && !game.IsGameOver(); }

    std::optional<ShownHighScores> Shown() const
    {
        if (!shown) {
            return std::nullopt;
        }
        return ShownHighScores{file.Table(), newEntry};
    }

private:
    HighScoreFile file;
    std::string name;
    bool counted = false;
    std::optional<size_t> newEntry;
    bool shown = false;
    bool pausedBefore = false;
};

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

// F11 goes to full screen at the desktop's size and back to where and how large
// the window was before.
class ScreenMode {
public:
    ScreenMode(GLFWwindow* window, int width, int height) : window(window), width(width), height(height) {}

    void Toggle()
    {
        if (glfwGetWindowMonitor(window) != nullptr) {
            glfwSetWindowMonitor(window, nullptr, x, y, width, height, GLFW_DONT_CARE);
            return;
        }
        glfwGetWindowPos(window, &x, &y);
        glfwGetWindowSize(window, &width, &height);
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* desktop = glfwGetVideoMode(monitor);
        glfwSetWindowMonitor(window, monitor, 0, 0, desktop->width, desktop->height, desktop->refreshRate);
    }

private:
    GLFWwindow* window = nullptr;
    int x = 0; // the window's last place and size, in screen coordinates
    int y = 0;
    int width = 0;
    int height = 0;
};

// The frame rate as the overlay shows it.
std::string FrameRateText(const FrameRateMeter& meter)
{
    return std::to_string(static_cast<int>(std::lround(meter.FramesPerSecond()))) + " FPS";
}

// board is empty when the player switched the high scores off; H then does nothing,
// as it does without the on-screen display to show the table in.
void ApplyGameKeys(GameKeys& keys, Game& game, SoundPlayer& sound, HighScoreBoard* board, bool tableCanShow)
{
    if (keys.togglePause && (board == nullptr || !board->HoldsPause(game))) {
        game.SetPaused(!game.IsPaused());
    }
    if (keys.newGame) {
        // The old game counts only when it is really given up.
        if (board != nullptr && game.WouldStartNewGame()) {
            board->CountGame(game);
            board->NewGame();
        }
        if (game.RequestNewGame()) {
            sound.StopAll();
        }
    }
    // With sound switched off in "Config.cfg", M does nothing, as before there was sound.
    if (keys.toggleSound && sound.IsWanted()) {
        sound.SetMuted(!sound.IsMuted());
        game.AnnounceMoment(sound.IsMuted() ? Moment::SoundOff : Moment::SoundOn);
    }
    if (keys.toggleTable && board != nullptr && tableCanShow) {
        board->Toggle(game);
    }
    sound.SetPaused(game.IsPaused());
    keys = GameKeys();
}

// The listener stands where the frame just drawn was seen from.
void FollowCamera(SoundPlayer& sound)
{
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    sound.FollowCamera(modelView);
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
void RunFrameLoop(GLFWwindow* window, Game& game, Hud* hud, SoundPlayer& sound, HighScoreBoard* board, int width,
                  int height, int renderScale)
{
    std::vector<GameEvent> events;
    WindowInput input;
    GameKeys& keys = input.keys;
    glfwSetWindowUserPointer(window, &input);
    glfwSetKeyCallback(window, OnKey);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    ScreenMode screenMode(window, width, height);
    ScaledFrame scaledFrame;
    scaledFrame.Resize(width, height, renderScale);
    FrameRateMeter frameRate;
    bool showFrameRate = false;

    double dt = 0.0;
    double previousTime = glfwGetTime();
    MousePosition previousMouse = ReadMousePosition(window);

    while (!glfwWindowShouldClose(window)) {
        // Only a window that changed its size is set up anew, so one that never
        // does draws exactly as it always has.
        if (input.newWidth != 0) {
            width = input.newWidth;
            height = input.newHeight;
            input.newWidth = input.newHeight = 0;
            SetUpProjection(width, height);
            scaledFrame.Resize(width, height, renderScale);
        }
        scaledFrame.Begin();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.Draw();
        scaledFrame.End();
        FollowCamera(sound);
        if (hud != nullptr) {
            const std::optional<ShownHighScores> scores =
                board != nullptr ? board->Shown() : std::optional<ShownHighScores>();
            hud->frameRate = showFrameRate ? FrameRateText(frameRate) : std::string();
            hud->Draw(game, width, height, scores ? &*scores : nullptr);
        }
        // While paused the game ignores both calls; dt stays one frame's time, so
        // the first update after the pause is a normal step.
        game.Update(static_cast<float>(dt));
        game.TakeEvents(events);
        sound.Play(events);
        if (board != nullptr && game.IsGameOver()) {
            board->CountGame(game);
        }

        const MousePosition mouse = ReadMousePosition(window);
        MouseState state;
        state.dx = static_cast<float>((mouse.x - previousMouse.x) / PixelsPerWorldUnit);
        state.dy = static_cast<float>((mouse.y - previousMouse.y) / PixelsPerWorldUnit);
        state.leftButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_RELEASE;
        state.rightButton = glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) != GLFW_RELEASE;
        previousMouse = mouse;
        game.ProcessMouse(state);

        PollCameraKeysAndEscape(window, game);
        showFrameRate = showFrameRate != keys.toggleFrameRate;
        if (keys.toggleFullScreen) {
            screenMode.Toggle();
        }
        ApplyGameKeys(keys, game, sound, board, hud != nullptr);

        glfwSwapBuffers(window);
        // Events are taken in once per frame, right after the swap, as GLFW 2 did it.
        glfwPollEvents();

        dt = glfwGetTime() - previousTime;
        previousTime = glfwGetTime();
        frameRate.AddFrame(dt);
        if (dt > MaxFrameTime) {
            dt = MaxFrameTime;
        }
    }
    // Escape or the window's close button leaves the game: it counts as it stands.
    if (board != nullptr) {
        board->CountGame(game);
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
        const PlayerSettings settings = ReadPlayerSettings(config);

        WarnIfResourcesMissing();

        glfw.Init();
        Window window(width, height, fullscreen);
        SetUpProjection(width, height);
        glewInit();

        Game game;
        game.water.SetImageSize(settings.waterImageSize);
        game.Init();
        window.SetIcon(ReadWindowIcon());
        std::cout << " --- Game started --- " << std::endl;

        std::unique_ptr<Hud> hud;
        if (settings.showHud) {
            hud = std::make_unique<Hud>();
        }

        SoundPlayer sound(settings, ResourcesPath + "Sounds/");
        // With the high scores off, no file is read or written.
        std::unique_ptr<HighScoreBoard> board;
        if (settings.highScores) {
            board = std::make_unique<HighScoreBoard>();
        }

        SetUpFixedState();
        RunFrameLoop(window.Handle(), game, hud.get(), sound, board.get(), width, height, settings.renderScale);
    } catch (const std::exception& exception) {
        std::cout << DiagnosticReport(exception) << std::endl;
        WaitForEnterOnTerminal();
        return 1;
    }
    return 0;
}
