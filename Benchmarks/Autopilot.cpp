#include "Autopilot.h"

#include "Ball.h"
#include "Block.h"
#include "Extra.h"
#include "Game.h"
#include "Paddle.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr float PixelsPerWorldUnit = 25.0f; // as lagunar turns the pointer's pixels into world units
constexpr int FastestHand = 40;             // window pixels per tick
constexpr float FieldLeft = -10.0f;         // world units, the inner faces of the side walls
constexpr float FieldRight = 10.0f;
constexpr float CoinDelay = 0.7f;     // seconds a coin's arrival is put behind a ball's
constexpr int TicksPerTarget = 160;   // ticks before the next block is aimed at
constexpr float SidewaysTurn = 3.0f;  // as the paddle turns a ball met off-centre, per paddle width
constexpr float LargestOffset = 0.4f; // of the paddle's width, off its centre
constexpr float Unreachable = std::numeric_limits<float>::max();

// Where a body at x moving by vx comes to after seconds, bouncing off the side walls.
float FoldedX(float x, float vx, float seconds, float halfSize)
{
    const float left = FieldLeft + halfSize;
    const float width = FieldRight - halfSize - left;
    float travelled = std::fmod(x - left + vx * seconds, 2.0f * width);
    if (travelled < 0.0f) {
        travelled += 2.0f * width;
    }
    return left + (travelled <= width ? travelled : 2.0f * width - travelled);
}

struct Arrival {
    float seconds = Unreachable;
    float x = 0.0f;
    const MoveableEntity* body = nullptr;
};

const Paddle* LowerPaddle(const Game& game)
{
    const Paddle* lowest = nullptr;
    for (const Entity* entity : game.entities.list) {
        const Paddle* paddle = dynamic_cast<const Paddle*>(entity);
        if (paddle != nullptr && (lowest == nullptr || paddle->y < lowest->y)) {
            lowest = paddle;
        }
    }
    return lowest;
}

// What comes down to the paddle's top first, coins counting later than balls.
Arrival FirstArrival(const Game& game, float paddleTop)
{
    Arrival first;
    for (const Entity* entity : game.entities.list) {
        const bool ball = dynamic_cast<const Ball*>(entity) != nullptr;
        if (entity->dead || (!ball && dynamic_cast<const Extra*>(entity) == nullptr)) {
            continue;
        }
        const auto* body = static_cast<const MoveableEntity*>(entity);
        const float halfSize = (body->collisionModel.maxY - body->collisionModel.minY) / 2.0f;
        const float above = body->y - halfSize - paddleTop;
        if (body->vy >= 0.0f || above < -halfSize) {
            continue;
        }
        const float seconds = std::max(0.0f, above) / -body->vy;
        const float weighed = seconds + (ball ? 0.0f : CoinDelay);
        if (weighed < first.seconds) {
            first = {weighed, FoldedX(body->x, body->vx, seconds, halfSize), body};
        }
    }
    return first;
}

// Where the paddle's centre should meet a ball at x so that it leaves for (aimX, aimY).
float OffCentreFor(const MoveableEntity& ball, float x, const Paddle& paddle, float aimX, float aimY)
{
    const float width = paddle.collisionModel.maxX - paddle.collisionModel.minX;
    const float speed = std::hypot(ball.vx, ball.vy);
    const float wantedX = (aimX - x) / std::hypot(aimX - x, aimY - paddle.y);
    const float offset = (wantedX - ball.vx / speed) * width / SidewaysTurn;
    return std::clamp(offset, -LargestOffset * width, LargestOffset * width);
}

} // namespace

TickInput Autopilot::Decide(const Game& game)
{
    const int tick = ticks++;
    TickInput input;
    input.button = game.AwaitsLaunch();
    const Paddle* paddle = LowerPaddle(game);
    if (paddle == nullptr) {
        return input;
    }
    float targetX = paddle->x;
    const Arrival arrival = FirstArrival(game, paddle->y + paddle->collisionModel.maxY);
    if (arrival.body != nullptr) {
        targetX = arrival.x;
        if (dynamic_cast<const Ball*>(arrival.body) != nullptr) {
            const auto blocks = game.entities.Filter(IsBlockOrExtra);
            if (!blocks.empty()) {
                const Entity* aimed = *std::next(blocks.begin(), (tick / TicksPerTarget) % blocks.size());
                targetX -= OffCentreFor(*arrival.body, arrival.x, *paddle, aimed->x, aimed->y);
            }
        }
    }
    const int step = static_cast<int>(std::lround((targetX - paddle->x) * PixelsPerWorldUnit));
    input.mouseStep = std::clamp(step, -FastestHand, FastestHand);
    return input;
}
