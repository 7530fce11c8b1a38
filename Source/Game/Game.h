#pragma once
// The central object of the game core: one instance owns the scene and the rules
// that span entities. It owns every entity of the level (through `entities`), the
// running particle effects, the water, the level manager and the scenery models;
// entities reach back into it for the score, the ball reserve and new effects.
// Construct it only once an OpenGL context with GLEW initialised is current; it
// must also be destroyed while that context exists.

#include "EntityManager.h"
#include "GameEventQueue.h"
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
    // Loads the oasis's full models, or with detailedScenery false those with
    // fewer polygons, so that a game at low detail also starts with less to load.
    explicit Game(bool detailedScenery = true);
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
    // While paused, Update and ProcessMouse leave the game untouched; drawing goes on.
    void SetPaused(bool value);
    bool IsPaused() const;
    void Update(float dt);
    void Draw();
    // The scene without camera or lighting; also drawn by each of the water's passes.
    void DrawScene();
    // The scene for the window, the last step of Draw: after the water's surface,
    // under the camera that Draw set up; without the water's refraction pass the
    // surface is drawn here, between the solid scene and the effects. Leaves clip
    // plane 1 disabled.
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
    // A dynamite's smoke and fires, with the player's share of their particles.
    void StartExplosionEffects(Vector3 centre);
    // Records an event of play for the readers of the stream.
    void Announce(GameEventKind kind, Vector3 place);
    // Hands the events announced since the last call to the reader, oldest first.
    // A front end takes them after each update; untaken ones are dropped when they
    // pile up.
    void TakeEvents(std::vector<GameEvent>& taken);
    // Replaces the oasis's ground and trees with those of the other detail;
    // nothing to do when they are loaded already.
    void SetDetailedScenery(bool detailed);
    bool HasDetailedScenery() const;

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
    // Percent of the smoke and fire particles an explosion emits: fewer are cheaper
    // to blend on a machine without a GPU.
    int effectParticles = 100;

private:
    // DrawScene's two halves: everything but the effects, then the effects.
    void DrawSolidScene();
    void DrawEffects();
    void StartLevel();
    void DeleteParticleSystems();
    void LoadScenery();

    bool gameOver = true;
    bool lossAnnounced = false; // GameLost, once per game
    int startLevel = 0;         // from "Config.cfg"
    bool paused = false;
    GameEventQueue events;
    LevelManager levelManager;
    StaticModel skySphere;
    bool detailedScenery;
    StaticModel terrain;
    StaticModel trees;
};
