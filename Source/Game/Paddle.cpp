#include "Paddle.h"

#include "Ball.h"
#include "EntityManager.h"
#include "Extra.h"
#include "Game.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MaxMouseStep = 3.0f;        // world units per input
constexpr float LaunchSpeed = 5.0f;         // world units per second
constexpr float LaunchHeight = 1.0f;        // world units above the paddle
constexpr float SidewaysTurn = 3.0f;        // x change of the unit direction per paddle width off-centre
constexpr float MinSteepness = 0.3f;        // smallest |y| of the unit direction after a contact
constexpr float SpeedUpPerContact = 0.333f; // world units per second
constexpr int ExtraPoints = 8;

// Keeps the ball from flying nearly parallel to the paddle; 0 counts as upwards.
void Steepen(Vector3& direction)
{
    if (direction.y >= 0.0f && direction.y < MinSteepness) {
        direction.y = MinSteepness;
        direction.Normalize();
    }
    if (direction.y > -MinSteepness && direction.y <= 0.0f) {
        direction.y = -MinSteepness;
        direction.Normalize();
    }
}

} // namespace

void Paddle::OnCollision(Entity& mover)
{
    if (Ball* ball = dynamic_cast<Ball*>(&mover)) {
        Vector3 direction{ball->vx, ball->vy, ball->vz};
        const float speed =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        direction.Normalize();
        direction.x += SidewaysTurn * (ball->x - x) / (collisionModel.maxX - collisionModel.minX);
        direction.Normalize();
        Steepen(direction);
        const float newSpeed = speed + SpeedUpPerContact;
        ball->SetVelocity(direction.x * newSpeed, direction.y * newSpeed, direction.z * newSpeed);
    }
    if (Extra* extra = dynamic_cast<Extra*>(&mover)) {
        entities->Kill(extra);
        game->AddScore(ExtraPoints);
        game->Announce(GameEventKind::ExtraCaught, {extra->x, extra->y, extra->z});
    }
}

void Paddle::ProcessMouse(MouseState state)
{
    // The mouse step stands in for the time step: the paddle tries to move by (step, 0, 0).
    SetVelocity(1.0f, 0.0f, 0.0f);
    entities->Move(*this, std::clamp(state.dx, -MaxMouseStep, MaxMouseStep));
    // Undoes the reversal that a blocked step made.
    SetVelocity(1.0f, 0.0f, 0.0f);

    if (!state.leftButton || !game->AwaitsLaunch()) {
        return;
    }
    Ball* ball = new Ball(0.0f, LaunchSpeed, 0.0f);
    ball->SetGame(game);
    ball->SetPosition(x, y + LaunchHeight, z);
    // A ball that would start inside something is refused and deleted; it costs nothing.
    if (entities->Add(ball, true)) {
        game->balls -= 1;
    }
}

void Paddle::Update(float)
{
}

LooseZone::LooseZone(Game* game, CollisionModel box) : Entity(game, 0.0f, 0.0f, 0.0f)
{
    SetCollisionModel(box);
}

void LooseZone::OnCollision(Entity& mover)
{
    if (dynamic_cast<Ball*>(&mover) != nullptr || dynamic_cast<Extra*>(&mover) != nullptr) {
        entities->Kill(&mover);
    }
}
