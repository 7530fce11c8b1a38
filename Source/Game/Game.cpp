#include "Game.h"

#include "Ball.h"
#include "Block.h"
#include "ConfigFile.h"
#include "Extra.h"
#include "Geometry.h"
#include "ParticleSystem.h"
#include "ResourcesManager.h"
#include "ResourcesPath.h"

#include <GL/glew.h>

namespace {

constexpr int BallsPerClearedLevel = 2;
constexpr float SkyScale = 150.0f;       // the sky model is a unit sphere
constexpr float FreeCameraShift = -6.0f; // world units along y
constexpr float TreeAlphaThreshold = 0.1f;
constexpr float BigFlameSize = 3.0f;   // world units
constexpr float SmallFlameSize = 1.5f; // world units

// Where events of the whole game (a level, the game's end) take place.
constexpr Vector3 FieldCentre{0.0f, 6.0f, 0.0f}; // world units

const GLfloat LightAmbient[] = {0.125f, 30.0f / 255.0f, 30.0f / 255.0f, 1.0f};
const GLfloat LightDiffuse[] = {1.0f, 240.0f / 255.0f, 240.0f / 255.0f, 1.0f};
// w = 0: a directional light from above, fixed in world coordinates.
const GLfloat LightDirection[] = {0.4f, -0.8f, 1.0f, 0.0f};

// Plane equation (a, b, c, d) keeping a x + b y + c z + d >= 0, in world
// coordinates: everything down to half a unit under the water line.
const GLdouble AboveHiddenDepth[] = {0.0, 0.0, 1.0, 0.5};

// Whether the water surface, just drawn, hides everything deeper than a little
// under it: the eye of the current model-view matrix, which holds the camera
// alone, is above the water plane z = 0, and polygons are filled, not outlined.
bool WaterHidesTheDepths()
{
    GLint polygonModes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    if (polygonModes[0] != GL_FILL) {
        return false;
    }
    GLfloat modelView[16] = {};
    GLfloat eyeToWorld[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    if (!InvertMatrix(modelView, eyeToWorld)) {
        return false;
    }
    // The eye's world position is the last column of the inverse.
    return eyeToWorld[14] / eyeToWorld[15] > 0.0f;
}

const char* const EntityModels[] = {
    "Block/Block.obj",       "ExplosionBlock/Dynamite.obj",     "Extra01/Extra.obj",
    "ExtraBlock/Barrel.obj", "LauncherBlock/LauncherBlock.obj", "Paddle/Paddle.obj",
};

} // namespace

bool IsBlockOrExtra(const Entity* entity)
{
    if (const Block* block = dynamic_cast<const Block*>(entity)) {
        return block->CountsForLevel();
    }
    return dynamic_cast<const Extra*>(entity) != nullptr;
}

bool IsBall(const Entity* entity)
{
    return dynamic_cast<const Ball*>(entity) != nullptr;
}

namespace {

bool IsBallInPlay(const Entity* entity)
{
    return IsBall(entity) && !entity->dead;
}

} // namespace

Game::Game(bool detailedScenery) : water(this), levelManager(this), detailedScenery(detailedScenery)
{
    entities.AnnounceContactsTo(&events);
    skySphere.Load(ResourcesPath + "SkySphere/SkySphere.obj");
    LoadScenery();
    // Entities made later find their models in the cache.
    for (const char* model : EntityModels) {
        resourcesManager.GetModel(ResourcesPath + model);
    }
    startLevel = ConfigFile("Config.cfg").GetValue<int>("StartLevel");
    level = startLevel;
}

Game::~Game()
{
    entities.Clear();
    DeleteParticleSystems();
    // The next game, perhaps in another context, compiles it afresh.
    Ball::sphere.reset();
}

void Game::LoadScenery()
{
    const std::string detail = detailedScenery ? "" : "-low";
    // Fresh models, so that a load that fails halfway leaves nothing of the
    // other detail's models behind.
    terrain = StaticModel();
    terrain.Load(ResourcesPath + "Oasis/terrain" + detail + ".obj");
    trees = StaticModel();
    trees.Load(ResourcesPath + "Oasis/trees" + detail + ".obj");
}

void Game::SetDetailedScenery(bool detailed)
{
    if (detailed != detailedScenery) {
        detailedScenery = detailed;
        LoadScenery();
    }
}

bool Game::HasDetailedScenery() const
{
    return detailedScenery;
}

void Game::DeleteParticleSystems()
{
    for (ParticleSystem* system : particleSystems) {
        delete system;
    }
    particleSystems.clear();
}

void Game::Init()
{
    gameOver = false;
    lossAnnounced = false;
    StartLevel();
}

void Game::NewGame()
{
    score = 0;
    balls = StartingBalls;
    level = startLevel;
    paused = false;
    DeleteParticleSystems();
    Init();
}

bool Game::IsInProgress() const
{
    return !gameOver && score > 0;
}

void Game::SetPaused(bool value)
{
    paused = value;
}

bool Game::IsPaused() const
{
    return paused;
}

void Game::StartLevel()
{
    entities.Clear();
    entities.AddAll(levelManager.BuildLevel(level));
    Announce(GameEventKind::LevelStarted, FieldCentre);
}

void Game::Update(float dt)
{
    if (paused) {
        return;
    }
    events.ForgetUnread();
    for (auto system = particleSystems.begin(); system != particleSystems.end();) {
        (*system)->Update(dt);
        if ((*system)->IsFinished()) {
            delete *system;
            system = particleSystems.erase(system);
        } else {
            ++system;
        }
    }
    water.Update(dt);
    entities.Update(dt);
    // Only the loose zone kills balls, and what this update killed is still queued.
    bool ballLost = false;
    for (const Entity* entity : entities.removalQueue) {
        if (IsBall(entity)) {
            ballLost = true;
            Announce(GameEventKind::BallLost, {entity->x, entity->y, entity->z});
        }
    }
    // Killed entities stay listed until the next update, so a level counts as
    // cleared (and a last ball as lost) one update after the kill.
    if (IsLevelCleared()) {
        Announce(GameEventKind::LevelCleared, FieldCentre);
        level += 1;
        balls += BallsPerClearedLevel;
        StartLevel();
    } else if (ballLost && balls == 0 && !entities.Any(IsBallInPlay)) {
        // Told now, with the last splash; the game counts as over from the next update.
        Announce(GameEventKind::GameLost, FieldCentre);
        lossAnnounced = true;
    }
    if (balls == 0 && !entities.Any(IsBall) && !gameOver) {
        gameOver = true;
        // A game can also end without a ball lost (a reserve emptied with no ball
        // in play); whoever counts games hears of every loss all the same.
        if (!lossAnnounced) {
            Announce(GameEventKind::GameLost, FieldCentre);
            lossAnnounced = true;
        }
    }
}

void Game::Draw()
{
    switch (cameraMode % 3) {
    case 0:
        CameraSetup_Above();
        break;
    case 1:
        CameraSetup_Behind();
        break;
    case 2:
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(0.0f, FreeCameraShift, 0.0f);
        break;
    default:
        // A negative mode keeps whatever camera the front end set.
        break;
    }

    // Set after the camera, so the light's direction is taken in world coordinates.
    SetUpLighting();

    water.RenderPasses();
    // Without the refraction image the surface is blended over the lagoon floor,
    // so the window's scene draws it in the middle of its own steps.
    if (water.Refraction()) {
        water.DrawSurface();
    }
    DrawWindowScene();
}

void Game::DrawWindowScene()
{
    if (!water.Refraction()) {
        glPushMatrix();
        DrawSolidScene();
        water.DrawSurface();
        DrawEffects();
        glPopMatrix();
        return;
    }
    glPushMatrix();
    // Seen from above, whatever lies deeper than this under the water is hidden by
    // the surface, which is drawn first and writes depth; the driver would still
    // shade it (the lagoon floor, the rocks). Nearer the water line a few pixels
    // of the shore would change. DrawScene turns the cut off again before the
    // particle effects.
    if (clipUnderWater && WaterHidesTheDepths()) {
        glClipPlane(GL_CLIP_PLANE1, AboveHiddenDepth);
        glEnable(GL_CLIP_PLANE1);
    }
    DrawScene();
    glPopMatrix();
}

void Game::SetUpLighting()
{
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightfv(GL_LIGHT0, GL_POSITION, LightDirection);
}

void Game::DrawScene()
{
    DrawSolidScene();
    DrawEffects();
}

void Game::DrawSolidScene()
{
    // Centred on the world origin, not on the camera.
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glScalef(SkyScale, SkyScale, SkyScale);
    skySphere.Draw();
    glEnable(GL_LIGHTING);
    glPopMatrix();

    entities.Draw();
    terrain.Draw();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, TreeAlphaThreshold);
    glEnable(GL_ALPHA_TEST);
    trees.Draw();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
}

void Game::DrawEffects()
{
    // The effects are never cut under the water (see DrawWindowScene): a cut quad
    // is drawn from new corners, which can round a visible pixel of its blended
    // colour differently. This also leaves the cut off after the window's scene.
    glDisable(GL_CLIP_PLANE1);
    // Last, so the transparent quads are blended over everything else.
    for (ParticleSystem* system : particleSystems) {
        system->Draw();
    }
}

void Game::StartExplosionEffects(Vector3 centre)
{
    particleSystems.push_back(new SmokeParticle(centre, effectParticles));
    particleSystems.push_back(new FireParticle(centre, 1.0f, 1.0f, 0.0f, BigFlameSize, effectParticles));
    particleSystems.push_back(new FireParticle(centre, 1.0f, 0.0f, 0.0f, SmallFlameSize, effectParticles));
}

void Game::ProcessMouse(MouseState state)
{
    // Neither movement nor clicks count during a pause, so the paddle does not jump on resuming.
    if (paused) {
        return;
    }
    entities.ProcessMouse(state);
}

void Game::AddScore(int points)
{
    score += points;
}

bool Game::IsGameOver() const
{
    return gameOver;
}

bool Game::IsLevelCleared() const
{
    return !entities.Any(IsBlockOrExtra);
}

bool Game::AwaitsLaunch() const
{
    return balls > 0 && !entities.Any(IsBall);
}

void Game::Announce(GameEventKind kind, Vector3 place)
{
    events.Announce(kind, place);
}

void Game::TakeEvents(std::vector<GameEvent>& taken)
{
    events.TakeAll(taken);
}
