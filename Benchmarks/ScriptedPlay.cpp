#include "ScriptedPlay.h"

#include "Ball.h"
#include "Game.h"
#include "ParticleSystem.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

struct Flight {
    float x, y;   // world units, starting place in the field
    float vx, vy; // world units per second
};

// Up the field towards the blocks at different angles, about as fast as launched balls.
const Flight Flights[] = {
    {-4.0f, 2.5f, 4.0f, 8.5f},
    {4.0f, 3.0f, -5.0f, 8.0f},
    {0.5f, 2.0f, 2.5f, 9.5f},
};

// A ball below this line on its way down is sent back to its starting place,
// well before the loose zone (y = -4) would take it.
constexpr float ReturnLine = 1.5f; // world units
// No ball is sent back while anything is closer than this to its starting place.
constexpr float FreeRadius = 0.8f; // world units

// Just above the block rows, where hits and explosions happen in play.
const Vector3 SparksPlace{-3.0f, 8.0f, 0.4f};
const Vector3 ExplosionPlace{2.5f, 7.0f, 0.4f};

template <class Kind> bool IsRunning(const Game& game)
{
    return std::any_of(game.particleSystems.begin(), game.particleSystems.end(),
                       [](const ParticleSystem* system) { return dynamic_cast<const Kind*>(system) != nullptr; });
}

} // namespace

ScriptedPlay::ScriptedPlay(Game& game, int level, int ballCount, bool explosions)
    : game(game), level(level), ballCount(ballCount), explosions(explosions)
{
}

void ScriptedPlay::Restart()
{
    for (ParticleSystem* system : game.particleSystems) {
        delete system;
    }
    game.particleSystems.clear();
    game.level = level;
    game.Init();
    TopUp();
}

void ScriptedPlay::TopUp()
{
    if (game.level != level) {
        Restart();
        return;
    }
    SendBallsUpTheField();
    const auto balls = std::count_if(game.entities.list.begin(), game.entities.list.end(), IsBall);
    for (int index = static_cast<int>(balls); index < ballCount; ++index) {
        AddBall(index);
    }
    if (!IsRunning<SparksParticle>(game)) {
        game.particleSystems.push_back(new SparksParticle(SparksPlace, 1.0f, 1.0f, 0.5f));
    }
    if (explosions && !IsRunning<SmokeParticle>(game)) {
        game.StartExplosionEffects(ExplosionPlace);
    }
}

void ScriptedPlay::SendBallsUpTheField()
{
    std::size_t index = 0;
    for (Entity* entity : game.entities.list) {
        Ball* ball = dynamic_cast<Ball*>(entity);
        if (ball == nullptr) {
            continue;
        }
        const Flight& flight = Flights[index++ % std::size(Flights)];
        if (ball->y < ReturnLine && ball->vy < 0.0f &&
            game.entities.FindWithin(flight.x, flight.y, 0.0f, FreeRadius).empty()) {
            ball->SetPosition(flight.x, flight.y, 0.0f);
            ball->SetVelocity(flight.vx, flight.vy, 0.0f);
        }
    }
}

void ScriptedPlay::AddBall(int index)
{
    const Flight& flight = Flights[static_cast<std::size_t>(index) % std::size(Flights)];
    Ball* ball = new Ball(flight.vx, flight.vy, 0.0f);
    ball->SetGame(&game);
    ball->SetPosition(flight.x, flight.y, 0.0f);
    // A place taken by another ball refuses (and deletes) the new one; the next top-up tries again.
    game.entities.Add(ball, true);
}
