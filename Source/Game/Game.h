#pragma once
// The central object of the game core: one instance owns the scene and the rules
// that span entities. It owns every entity of the level (through `entities`), the
// running particle effects, the water, the level manager and the scenery models;
// entities reach back into it for the score, the ball reserve and new effects.
// Construct it only once an OpenGL context with GLEW initialised is current; it
// must also be destroyed while that context exists.

#include "EntityManager.h"
#include "GameEventQueue.h"
#include "GameMoments.h"
#include "LevelManager.h"
#include "MouseState.h"
#include "StaticModel.h"
#include "Water.h"

#include <list>

class Entity;
class ParticleSystem;

// A block that counts for finishing the level, or a bonus item.
bool IsBlockOrExtra(const Entity* entity);
bool IsBall(const Entity* entity);

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    static constexpr int StartingBalls = 5; // in reserve at the start of a game

    // Starts the current level afresh.
    void Init();
    // A game as at program start: the configured level, no score, a full reserve,
    // none of the old game's balls or effects, and no pause.
    void NewGame();
    // Whether a new game would throw away one in progress: not lost, with points.
    bool IsInProgress() const;
    // The player asks for a new game: it starts at once unless one is in progress,
    // which is given up only when asked again within a few seconds. Returns
    // whether a new game started.
    bool RequestNewGame();
    // Whether a request now would start the new game, so that a front end can
    // first settle what the old one leaves behind.
    bool WouldStartNewGame() const;
    // Whether a first request for a new game waits for the second.
    bool IsAskingForNewGame() const;
    // While paused, Update and ProcessMouse leave the game untouched; drawing goes on.
    void SetPaused(bool value);
    bool IsPaused() const;
    void Update(float dt);
    void Draw();
    // The scene without camera or lighting; also drawn by each of the water's passes.
    void DrawScene();
    // The scene for the window, the last step of Draw: after the water's surface,
    // under the camera that Draw set up. Leaves clip plane 1 disabled.
    void DrawWindowScene();
    // The fixed directional light, taken in the coordinates of the current model-view matrix.
    static void SetUpLighting();
    void ProcessMouse(MouseState state);
    // Both follow the first paddle in the entity list and throw when there is none.
    void CameraSetup_Above();
    void CameraSetup_Behind();
    void AddScore(int points);
    bool IsGameOver() const;
    bool IsLevelCleared() const;
    // Whether a click would launch a ball: none in play and one in reserve.
    bool AwaitsLaunch() const;
    // What just happened that the player should be told of, while it is news.
    Moment CurrentMoment() const;
    // Tells the player of something the front end did, such as muting the sound.
    void AnnounceMoment(Moment moment);
    // Records an event of play for the readers of the stream, the moments among them.
    void Announce(GameEventKind kind, Vector3 place);
    // A ball ran into obstacle: announced as the bounce off a wall, the paddle or a
    // block; anything else that moves, or a loose zone, makes no sound of its own.
    void AnnounceContact(const Entity& mover, const Entity& obstacle);
    // Hands the events announced since the last call to the reader, oldest first.
    // A front end takes them after each update; untaken ones are dropped when they
    // pile up.
    void TakeEvents(std::vector<GameEvent>& taken);
    const std::vector<GameEvent>& PendingEvents() const;

    // Taken modulo 3: 0 above the paddle, 1 behind the field, 2 the front end's own view.
    int cameraMode = 0;
    EntityManager entities;
    Water water;
    std::list<ParticleSystem*> particleSystems;
    int score = 0;
    int level = 0;
    int balls = StartingBalls; // in reserve, not counting balls in play
    // Whether the window's scene leaves out what the water hides from an eye above
    // it. The same picture either way; off only to compare pictures and costs.
    bool clipUnderWater = true;

private:
    void StartLevel();
    void DeleteParticleSystems();

    bool gameOver = true;
    int startLevel = 0; // from "Config.cfg"
    bool paused = false;
    float newGameQuestionLeft = 0.0f; // seconds
    GameEventQueue events;
    MomentClock moments;
    LevelManager levelManager;
    StaticModel skySphere;
    StaticModel terrain;
    StaticModel trees;
};
