/*
 * Turns the keyboard into calls on the play session, the screen mode and the window, all driven by
 * one table of bindings. Presses arrive as a queue of actions that the key callback filled through
 * BindingOf, and ApplyPressedKeys works it off once per frame. Keys marked as held are read from
 * GLFW instead, by PollHeldKeys. Their presses land in the queue as well, where only the options
 * screen uses them.
 */
#include "KeyBindings.h"

#include "GlfwWindow.h"
#include "PlaySession.h"

#include <GLFW/glfw3.h>

#include <string>

namespace {

// The options screen's keys; the others wait until it is closed.
void ApplyOptionsKey(KeyAction action, PlaySession& session)
{
    // The paddle actions reach this switch because the key callback queues the presses of held
    // keys too. An action without a case is dropped, not kept for later, since the caller clears
    // the whole queue.
    switch (action) {
    case KeyAction::OptionUp:
        session.ChooseOption(-1);
        break;
    case KeyAction::OptionDown:
        session.ChooseOption(1);
        break;
    case KeyAction::PaddleLeft:
        session.ChangeOption(-1);
        break;
    case KeyAction::PaddleRight:
        session.ChangeOption(1);
        break;
    // Reached only while the options are shown, so the toggle closes them for either key.
    case KeyAction::Options:
    case KeyAction::CloseOptions:
        session.ToggleOptions();
        break;
    default:
        break;
    }
}

} // namespace

// The order of the rows matters: the keys screen lists actions in it, and the first row of an
// action supplies the text for all its keys. A key may stand in one row only, because BindingOf
// stops at the first match.
const KeyBinding KeyBindings[] = {
    {GLFW_KEY_LEFT, "Left", KeyAction::PaddleLeft, true, "move the paddle to the left; in the options, change"},
    {GLFW_KEY_A, "A", KeyAction::PaddleLeft, true, "move the paddle to the left; in the options, change"},
    {GLFW_KEY_RIGHT, "Right", KeyAction::PaddleRight, true, "move the paddle to the right; in the options, change"},
    {GLFW_KEY_D, "D", KeyAction::PaddleRight, true, "move the paddle to the right; in the options, change"},
    {GLFW_KEY_SPACE, "Space", KeyAction::Launch, false, "launch a ball, as a click does"},
    {GLFW_KEY_P, "P", KeyAction::Pause, false, "pause, and play on"},
    {GLFW_KEY_N, "N", KeyAction::NewGame, false, "new game (twice in a game with points)"},
    {GLFW_KEY_M, "M", KeyAction::Mute, false, "sound off and on"},
    {GLFW_KEY_H, "H", KeyAction::HighScores, false, "high scores"},
    {GLFW_KEY_F, "F", KeyAction::FrameRate, false, "frame rate"},
    {GLFW_KEY_F11, "F11", KeyAction::FullScreen, false, "full screen, and back"},
    {GLFW_KEY_1, "1", KeyAction::CameraAbove, true, "camera above the paddle"},
    {GLFW_KEY_2, "2", KeyAction::CameraBehind, true, "camera behind the field"},
    {GLFW_KEY_3, "3", KeyAction::CameraFree, true, "camera straight down"},
    {GLFW_KEY_F1, "F1", KeyAction::Keys, false, "these keys"},
    {GLFW_KEY_O, "O", KeyAction::Options, false, "options: sound, detail, speeds"},
    {GLFW_KEY_UP, "Up", KeyAction::OptionUp, false, "in the options, the setting above"},
    {GLFW_KEY_DOWN, "Down", KeyAction::OptionDown, false, "in the options, the setting below"},
    {GLFW_KEY_BACKSPACE, "Backspace", KeyAction::CloseOptions, false, "in the options, back to the game"},
    {GLFW_KEY_ESCAPE, "Escape", KeyAction::Quit, true, "quit"},
};
// Taken here, where the array's size is known: the header declares the array without a bound, so
// sizeof would not compile elsewhere.
const int KeyBindingCount = static_cast<int>(sizeof(KeyBindings) / sizeof(KeyBindings[0]));

std::optional<KeyBinding> BindingOf(int key)
{
    for (const KeyBinding& binding : KeyBindings) {
        if (binding.key == key) {
            return binding;
        }
    }
    return std::nullopt;
}

HudPanel KeysPanel()
{
    HudPanel panel{"Keys", "Press F1 to play on", {}, std::nullopt};
    // The mouse first: it is how the game is played.
    panel.lines.push_back("Mouse   move the paddle, click to launch a ball");
    for (int i = 0; i < KeyBindingCount; ++i) {
        // Each action once, with every key that does it, where the first of them stands.
        bool named = false;
        // A row is skipped if its action stood in an earlier one: D at index 3 finds Right at
        // index 2 and adds no line of its own.
        for (int earlier = 0; earlier < i; ++earlier) {
            named = named || KeyBindings[earlier].action == KeyBindings[i].action;
        }
        if (named) {
            continue;
        }
        // For row 0 this gathers "Left, A", the second name coming from row 1.
        std::string keys = KeyBindings[i].name;
        for (int later = i + 1; later < KeyBindingCount; ++later) {
            if (KeyBindings[later].action == KeyBindings[i].action) {
                keys += std::string(", ") + KeyBindings[later].name;
            }
        }
        panel.lines.push_back(keys + "   " + KeyBindings[i].does);
    }
    return panel;
}

void ApplyPressedKeys(std::vector<KeyAction>& pressed, PlaySession& session, ScreenMode& screenMode,
                      const HudPanel& keys)
{
    for (const KeyAction action : pressed) {
        // Asked anew for each action, since one in the queue can open or close the options: O and
        // then Down within one frame opens them and moves the choice.
        if (session.IsOptionsShown()) {
            ApplyOptionsKey(action, session);
            continue;
        }
        switch (action) {
        case KeyAction::Launch:
            session.Launch();
            break;
        case KeyAction::Pause:
            session.TogglePause();
            break;
        case KeyAction::NewGame:
            session.RequestNewGame();
            break;
        case KeyAction::Mute:
            session.SetMuted(!session.IsMuted());
            break;
        case KeyAction::HighScores:
            session.ToggleTable();
            break;
        case KeyAction::FrameRate:
            session.ToggleFrameRate();
            break;
        case KeyAction::FullScreen:
            screenMode.Toggle();
            break;
        case KeyAction::Keys:
            session.TogglePanel(keys);
            break;
        case KeyAction::Options:
            session.ToggleOptions();
            break;
        // Held actions end here during play, as PollHeldKeys already acts on them; so do the keys
        // that mean something only in the options.
        default:
            break;
        }
    }
    // The key callback appends to this same vector, so without the clear each press would act
    // again on every later frame.
    pressed.clear();
}

void PollHeldKeys(GLFWwindow* window, PlaySession& session)
{
    // Gathered over all rows before the session is told, so that either of two keys is enough:
    // with A down and Left up, the paddle still goes left.
    bool left = false;
    bool right = false;
    for (int i = 0; i < KeyBindingCount; ++i) {
        const KeyBinding& binding = KeyBindings[i];
        if (!binding.held || glfwGetKey(window, binding.key) != GLFW_PRESS) {
            continue;
        }
        switch (binding.action) {
        case KeyAction::PaddleLeft:
            left = true;
            break;
        case KeyAction::PaddleRight:
            right = true;
            break;
        // The calls follow the table's order: with 1 and 3 both down, camera 0 is selected first
        // and then camera 2, which stays.
        case KeyAction::CameraAbove:
            session.SelectCamera(0);
            break;
        case KeyAction::CameraBehind:
            session.SelectCamera(1);
            break;
        case KeyAction::CameraFree:
            session.SelectCamera(2);
            break;
        case KeyAction::Quit:
            // This only sets a flag, which the frame loop tests before its next frame, so the
            // current frame is still finished.
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            break;
        default:
            break;
        }
    }
    // Called on every poll, also with both false, which is how the session learns that a key was
    // let go.
    session.HoldPaddleKeys(left, right);
}
