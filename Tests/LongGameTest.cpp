// How the core is driven, and a long game to show it holds up: a player that
// follows the balls with a jittery mouse plays the real game for 100,000 updates
// (refilling the reserve whenever it runs dry) through every layout, while the
// entity list and the effects stay bounded. A second test keeps three balls
// flying through the largest layout: balls stay in play through every update and
// the entity list stays bounded. It prints how long an update takes; the limit on
// that time is the update benchmark's goal, since a test also runs sanitized and
// beside other work.
//
// LAGUNAR_LONG_GAME_UPDATES shortens the game, for the soak run under Valgrind;
// only a full game is expected to reach every layout.

#include "WorldFixture.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr int Updates = 100000;
constexpr float Step = 0.02f;  // seconds, the Qt front end's fixed step
constexpr int DrawEvery = 500; // updates
constexpr int RefillBalls = 3;
constexpr size_t MaxEntities = 120; // the largest layout holds 73, launches add at most one each
constexpr size_t MaxParticleSystems = 600;

// A player that keeps the paddle under whatever comes down next, with a little
// jitter so that the balls do not settle into one path.
class Player {
public:
    MouseState Next(const Game& game)
    {
        MouseState state;
        state.leftButton = true;
        const Entity* paddle = nullptr;
        const MoveableEntity* coming = nullptr;
        float soonest = 0.0f;
        for (const Entity* entity : game.entities.list) {
            if (paddle == nullptr && dynamic_cast<const Paddle*>(entity) != nullptr) {
                paddle = entity;
            }
            const MoveableEntity* mover = dynamic_cast<const MoveableEntity*>(entity);
            if (mover == nullptr || entity->dead || !(IsBall(entity) || dynamic_cast<const Extra*>(entity))) {
                continue;
            }
            const float time = mover->vy < 0.0f ? (mover->y - 1.0f) / -mover->vy : 1000.0f + mover->y;
            if (coming == nullptr || time < soonest) {
                coming = mover;
                soonest = time;
            }
        }
        if (paddle != nullptr && coming != nullptr) {
            state.dx = std::clamp(coming->x - paddle->x + jitter(noise), -3.0f, 3.0f);
        }
        return state;
    }

private:
    std::mt19937 noise{20240601};
    std::uniform_real_distribution<float> jitter{-0.8f, 0.8f};
};

// Every queued entity is dead and still listed, once.
bool RemovalQueueIsSound(const EntityManager& entities)
{
    std::set<const Entity*> queued;
    for (const Entity* entity : entities.removalQueue) {
        const bool listed = std::find(entities.list.begin(), entities.list.end(), entity) != entities.list.end();
        if (!entity->dead || !listed || !queued.insert(entity).second) {
            return false;
        }
    }
    return true;
}

int UpdatesToPlay()
{
    const char* updates = std::getenv("LAGUNAR_LONG_GAME_UPDATES");
    return updates != nullptr ? std::atoi(updates) : Updates;
}

using LongGameTest = WorldTest;

TEST_F(LongGameTest, PlaysThroughEveryLayoutWithoutGrowing)
{
    // The game draws on rand(), which earlier tests of this process may have seeded
    // or used; 1 is where a program that never seeds it starts.
    std::srand(1);
    game.Init();
    Player player;
    std::set<int> layouts{game.level % 5};
    size_t mostEntities = 0;
    size_t mostSystems = 0;
    int refills = 0;
    const int updates = UpdatesToPlay();
    for (int update = 0; update < updates; ++update) {
        if (update % DrawEvery == 0) {
            game.cameraMode = update / DrawEvery % 3;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            game.Draw();
        }
        game.Update(Step);
        game.ProcessMouse(player.Next(game));
        if (game.balls == 0) {
            game.balls = RefillBalls;
            ++refills;
        }
        layouts.insert(game.level % 5);
        mostEntities = std::max(mostEntities, game.entities.list.size());
        mostSystems = std::max(mostSystems, game.particleSystems.size());
        if (update % 97 == 0) {
            ASSERT_TRUE(RemovalQueueIsSound(game.entities)) << "update " << update;
        }
    }
    std::printf("levels cleared: %d, score: %d, refills: %d, most entities: %zu, most effects: %zu\n", game.level,
                game.score, refills, mostEntities, mostSystems);
    if (updates >= Updates) {
        EXPECT_EQ(layouts.size(), 5u) << "reached level " << game.level;
    }
    EXPECT_LE(mostEntities, MaxEntities);
    EXPECT_LE(mostSystems, MaxParticleSystems);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LongGameTest, LargestLayoutUpdatesWithBallsInPlay)
{
    // Layout 2 holds the most entities; three balls are kept flying through it.
    constexpr int BallsInPlay = 3;
    constexpr int Samples = 2000;
    game.level = 2;
    game.Init();
    std::vector<double> micros;
    micros.reserve(Samples);
    size_t mostEntities = 0;
    int fewestBalls = BallsInPlay;
    for (int i = 0; i < Samples && game.level == 2; ++i) {
        for (int missing = BallsInPlay - Count(IsBall); missing > 0; --missing) {
            PlaceBall(-6.0f + 4.0f * missing, 2.0f, 2.0f * missing - 3.0f, 9.0f);
        }
        const auto start = std::chrono::steady_clock::now();
        game.Update(Step);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        mostEntities = std::max(mostEntities, game.entities.list.size());
        fewestBalls =
            std::min(fewestBalls, Count([](const Entity* entity) { return IsBall(entity) && !entity->dead; }));
    }
    ASSERT_GT(micros.size(), 100u);
    // One update loses at most the balls near the loose zone, never all three.
    EXPECT_GE(fewestBalls, 1) << "every ball left play in one update";
    EXPECT_LE(mostEntities, MaxEntities);
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    const double median = micros[micros.size() / 2];
    std::printf("median update of layout 2 with %d balls in play: %.2f microseconds over %zu updates\n", BallsInPlay,
                median, micros.size());
}

} // namespace
