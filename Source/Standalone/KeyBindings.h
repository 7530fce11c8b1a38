#pragma once
// Every key lagunar handles and what it does, in one table: the frame loop
// handles keys by looking them up here, and the keys screen (F1) is written
// from it, so the two cannot disagree. Keys that act once per press arrive as
// key events, however short the press and however slow the frame; the others
// are polled once per frame while held.

#include "Hud.h"

#include <optional>
#include <vector>

class PlaySession;
class ScreenMode;
struct GLFWwindow;

enum class KeyAction {
    PaddleLeft,
    PaddleRight,
    Launch,
    Pause,
    NewGame,
    Mute,
    HighScores,
    FrameRate,
    FullScreen,
    CameraAbove,
    CameraBehind,
    CameraFree,
    Keys,
    Options,
    OptionUp,
    OptionDown,
    CloseOptions,
    Quit,
};

struct KeyBinding {
    int key;          // GLFW's key code
    const char* name; // as the keys screen names it
    KeyAction action;
    bool held;        // polled while held, else acts once per press
    const char* does; // as the keys screen says it
};

// The action of a key, or none for a key lagunar does not handle.
std::optional<KeyBinding> BindingOf(int key);

// The keys screen: each action once, with every key that does it.
HudPanel KeysPanel();

// What the keys pressed since the last frame ask of the game, in the order they
// came (while the options screen is open, only its own keys act); empties pressed.
void ApplyPressedKeys(std::vector<KeyAction>& pressed, PlaySession& session, ScreenMode& screenMode,
                      const HudPanel& keys);
// What the keys held now ask for; of several camera keys held, the last in the table wins.
void PollHeldKeys(GLFWwindow* window, PlaySession& session);

extern const KeyBinding KeyBindings[];
extern const int KeyBindingCount;
