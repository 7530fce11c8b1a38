#pragma once
// One game in play, as both programs and the frame benchmark drive it: the
// `Game` with everything a player meets around it, the overlay, the sound, the
// frame at the player's detail, the frame-rate meter and the high-score table.
// A front end turns its toolkit's events into these calls and decides nothing
// itself: which settings apply, what pauses, what a dialog holds, when a game
// counts and how the sound follows the game all live here.
//
// Each tick takes the game's events once and hands that one batch to the sound,
// the overlay's moments and the score keeping. The sound's pause follows the
// game's at every tick and every change. A game counts once: when the game-lost
// event is heard, when it is given up for a new one, or when the program ends.
//
// Construct it with the front end's OpenGL context current and GLEW initialised,
// and destroy it with that context current: it owns the game's OpenGL objects.
// The game is made first, so a game that cannot be made leaves the audio device
// and the table's file untouched.

#include "FrameRateMeter.h"
#include "GameEventQueue.h"
#include "Hud.h"
#include "MomentClock.h"
#include "MouseState.h"
#include "OptionsMenu.h"
#include "PlayerSettings.h"
#include "ScaledFrame.h"
#include "ScoreKeeper.h"
#include "SlowPlayHint.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Game;
class SoundPlayer;

// What a front end brings to the session.
struct FrontEnd {
    HudStyle hudStyle;
    // Whether the overlay shows the high-score table (else the front end shows it itself).
    bool tableInOverlay = true;
    // Told once per game, in the tick that hears the game lost, before the game counts.
    std::function<void()> gameLost;
    // Asks for the name a game enters the table under; empty enters it under the login.
    ScoreKeeper::NameQuestion askName;
    // Where the player's changes are written; empty writes none.
    std::string settingsFile;
    // The window's full screen, where the front end offers it.
    std::function<bool()> isFullScreen;
    std::function<void(bool)> setFullScreen;
};

class PlaySession {
public:
    // tableFile names the high-score table's file, used only when the settings keep one.
    PlaySession(const PlayerSettings& settings, FrontEnd frontEnd, const std::string& tableFile = "HighScores.txt");
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    Game& GetGame();
    const Game& GetGame() const;
    const SoundPlayer& Sound() const;

    // Play: the game advanced by seconds of game time, its events handed on.
    void Tick(float seconds);
    void ProcessMouse(MouseState state);
    // The paddle keys held now: from the next tick on the paddle moves at the
    // player's key speed while one of them is, as the mouse would move it.
    void HoldPaddleKeys(bool left, bool right);
    // A gamepad's steer, -1 (full left) to 1, added to the keys' up to their speed.
    void SteerPaddle(float steer);
    // Launches a ball where a click would.
    void Launch();
    // Whether the game takes the pointer: neither paused nor lost.
    bool IsInPlay() const;
    void SelectCamera(int mode);
    void NextCamera();

    // The frame: the window's drawable size, then one frame drawn into it. ownView,
    // when given, sets up the front end's own camera before the game draws.
    void Resize(int width, int height);
    void DrawFrame(const std::function<void()>& ownView = {});
    // The overlay over whatever the window holds, the last step of DrawFrame.
    void DrawOverlay();
    // The frame's image at the render scale, for a measurement of DrawFrame's steps.
    const ScaledFrame& GetScaledFrame() const;
    // The wall-clock seconds the last frame took, for the frame-rate meter, which
    // also tells whether the overlay suggests a lower detail.
    void FrameShown(double seconds);
    void ToggleFrameRate();
    // The side of the water's images in texels and the render scale in percent.
    int WaterImageSize() const;
    int RenderScale() const;
    // The model-view matrix the last frame was seen from, where the listener stands.
    const float* CameraMatrix() const;

    // The player's own pause; a held game ignores it.
    void TogglePause();
    void SetPaused(bool paused);
    bool IsPaused() const;
    // The window lost the keyboard focus to another program: a game in play pauses
    // as by the player's own pause, when the settings ask for it. The focus coming
    // back leaves the pause to the player, and a held game is left to its hold.
    void FocusLost();
    // Muting needs sound wanted in the settings; without it both do nothing.
    bool CanMute() const;
    void SetMuted(bool muted);
    bool IsMuted() const;

    // Whether a new game now would give up one in progress, so that the player
    // should confirm it first.
    bool NewGameWantsConfirmation() const;
    // The new-game key: a game in progress is given up only when the key comes
    // again within a few seconds, which the overlay asks for. Returns whether a
    // new game started.
    bool RequestNewGame();
    // A new game at once; the old one counts as it stands.
    void StartNewGame();
    // The program ends: the game counts as it stands.
    void EndGame();

    // Whether the player keeps a high-score table; without one, no file is read or written.
    bool KeepsHighScores() const;
    const HighScoreTable* Table() const;
    // Shows or hides the table in the overlay; shown during play, it holds the game.
    void ToggleTable();
    bool IsTableShown() const;
    // Shows a list over the game (the keys), holding a game in play, or hides it.
    void TogglePanel(const HudPanel& panel);
    bool IsPanelShown() const;

    // The options screen over the held game: opened and closed, its choice moved
    // (-1 up, 1 down) and the chosen setting changed (-1 left, 1 right) at once.
    void ToggleOptions();
    bool IsOptionsShown() const;
    void ChooseOption(int direction);
    void ChangeOption(int direction);
    // The pointer on the options screen, at a pixel of the window's drawable area
    // counted from its top left: pointing at a line chooses it, and a click on a
    // line chooses it and changes it (-1 as Left does, 1 as Right does). Beside
    // the lines, or with the screen closed, neither does anything. Pointing
    // tells whether a line lies under the pixel.
    bool PointAtOption(int x, int y);
    void ClickOption(int x, int y, int direction);
    // The values in effect, and new ones applied at once; what "Config.cfg" keeps
    // of them is written there.
    OptionValues CurrentOptions() const;
    void ApplyOptions(const OptionValues& values);

    // Holds the game and its sound still while it lives, and gives back the pause it found.
    class Hold {
    public:
        explicit Hold(PlaySession& session);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        PlaySession& session;
    };

    // The text the overlay shows now.
    HudText OverlayText() const;

private:
    void SetDetail(int waterImageSize, int renderScale);
    // What the detail settings give up beside the sizes: the refraction pass, the
    // passes on alternate frames, the share of effect particles and the scenery's
    // full models.
    void ApplySavings(const PlayerSettings& wanted);
    void BeginHold();
    void EndHold();
    // A hold of the table or a panel, noted in holding: none on a lost game.
    void HoldUnlessLost(bool& holding);
    void LetGo(bool& holding);
    void HideTable();
    void FollowPause();
    // Takes the game's events once and hands the batch to every listener.
    void HandOutEvents();
    std::optional<ShownHighScores> ShownScores() const;
    HudNews News(const std::optional<ShownHighScores>& shown) const;

    FrontEnd frontEnd;
    PlayerSettings settings; // in effect, as the player last changed them
    std::unique_ptr<Game> game;
    std::unique_ptr<Hud> hud; // none when the player switched the overlay off
    std::unique_ptr<SoundPlayer> sound;
    std::unique_ptr<ScoreKeeper> scores; // none when the player switched the table off
    ScaledFrame scaledFrame;
    FrameRateMeter frameRate;
    SlowPlayHint slowPlayHint;
    MomentClock moments;
    std::vector<GameEvent> events; // kept between ticks to spare the allocation
    float cameraMatrix[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    int width = 0; // pixels of the window's drawable area
    int height = 0;
    int renderScale = 100; // percent
    bool showFrameRate = false;
    float newGameQuestionLeft = 0.0f; // seconds of the player's time
    int holds = 0;                    // dialogs and the table holding the game
    bool pausedBeforeHold = false;
    bool tableShown = false;
    bool tableHolds = false;       // whether the shown table holds a game in play
    bool tableAfterLoss = false;   // the table shows under a lost game's banner
    std::optional<HudPanel> panel; // shown over the game, none for none
    bool panelHolds = false;       // whether the shown panel holds a game in play
    int paddleKeys = 0;            // -1 left, 1 right, 0 neither or both
    float paddleSteer = 0.0f;      // a gamepad's, -1 to 1
    float paddleKeySpeed;          // world units per second
    float mouseScale;              // of the front end's world units per pixel
    bool launched = false;         // a ball was ever launched in this run
    OptionsMenu options;
    bool optionsShown = false;
    HudPanel optionsPanel; // the screen as last changed
};

// The one way a program reports a failure: the diagnostic report on standard
// output. Returns the report, for a front end that also shows it.
std::string ReportFailure(const std::exception& exception);
