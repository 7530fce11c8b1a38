#include "Block.h"

#include "Ball.h"
#include "EntityManager.h"
#include "Game.h"
#include "ParticleSystem.h"

#include <GL/glew.h>

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int PhaseSteps = 1000; // phases drawn from 0.00 to 9.99
constexpr float PhaseStepsPerUnit = 100.0f;
constexpr float PhaseRate = 3.0f;   // phase units per second
constexpr float WobbleAngle = 4.0f; // degrees at the peak of each rocking
constexpr float RockRateY = 0.8f;   // rocking about y per phase unit
constexpr float RockRateX = 0.53f;  // rocking about x per phase unit
constexpr int BrokenBlockPoints = 1;
constexpr int FirstGreyHitPoints = 6;

} // namespace

Block::Block(bool countsForLevel) : countsForLevel(countsForLevel)
{
    phase = static_cast<float>(std::rand() % PhaseSteps) / PhaseStepsPerUnit;
}

void Block::Draw()
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(WobbleAngle * std::sin(RockRateY * phase), 0.0f, 1.0f, 0.0f);
    glRotatef(WobbleAngle * std::sin(RockRateX * phase), 1.0f, 0.0f, 0.0f);
    if (model != nullptr) {
        model->Draw();
    }
    glPopMatrix();
}

void Block::OnCollision(Entity& mover)
{
    if (dynamic_cast<Ball*>(&mover) != nullptr) {
        Hit();
    }
}

void Block::Update(float dt)
{
    phase += PhaseRate * dt;
}

bool Block::CountsForLevel() const
{
    return countsForLevel;
}

Vector3 Block::EffectPoint() const
{
    return {x + (collisionModel.maxX - collisionModel.minX) / 2.0f,
            y + (collisionModel.maxY - collisionModel.minY) / 2.0f,
            z + (collisionModel.maxZ - collisionModel.minZ) / 2.0f};
}

Colour BlockColour(int hitPoints)
{
    switch (hitPoints) {
    case 1:
        return {1.0f, 1.0f, 1.0f};
    case 2:
        return {0.5f, 1.0f, 0.5f};
    case 3:
        return {1.0f, 0.5f, 0.5f};
    case 4:
        return {0.5f, 0.5f, 1.0f};
    case 5:
        return {1.0f, 1.0f, 0.5f};
    default:
        break;
    }
    if (hitPoints >= FirstGreyHitPoints) {
        const float grey = 1.0f / static_cast<float>(hitPoints);
        return {grey, grey, grey};
    }
    // A broken block shows for at most one more frame before it is removed.
    return {1.0f, 1.0f, 1.0f};
}

NormalBlock::NormalBlock(int hitPoints) : Block(true), hitPoints(hitPoints)
{
}

void NormalBlock::Draw()
{
    const Colour colour = BlockColour(hitPoints);
    glColor3f(colour.red, colour.green, colour.blue);
    Block::Draw();
    glColor3f(1.0f, 1.0f, 1.0f);
}

void NormalBlock::Hit()
{
    const Colour colour = BlockColour(hitPoints);
    game->particleSystems.push_back(new SparksParticle(EffectPoint(), colour.red, colour.green, colour.blue));
    hitPoints -= 1;
    // Exactly zero: a second ball in the same update takes it below zero without a second point.
    if (hitPoints == 0) {
        entities->Kill(this);
        game->AddScore(BrokenBlockPoints);
        game->Announce(GameEventKind::BlockBroken, EffectPoint());
    } else if (hitPoints > 0) {
        game->Announce(GameEventKind::BlockHit, EffectPoint());
    }
}

ExplosionBlock::ExplosionBlock() : Block(true)
{
}

void ExplosionBlock::Hit()
{
    // A second ball that runs into it in the same update sets off a second blast;
    // the manager still queues it for release once, and a chain never reaches it
    // again, because blasts skip the dead.
    entities->Kill(this);
    const Vector3 centre = EffectPoint();
    // Before the hits below, so a chain is told in the order it goes off.
    game->Announce(GameEventKind::Explosion, centre);
    // A copy: the hits below may launch entities into the list.
    for (Entity* entity : entities->FindWithin(x, y, z, blastRadius)) {
        // Skips this block and everything an earlier link of the chain has finished.
        if (!entity->dead) {
            entity->Hit();
        }
    }
    game->StartExplosionEffects(centre);
}

LauncherBlock::LauncherBlock(Entity* payload) : Block(true), payload(payload)
{
}

// A level that ends before the block is hit takes the unlaunched payload with it.
LauncherBlock::~LauncherBlock()
{
    delete payload;
}

void LauncherBlock::Hit()
{
    // Two balls in one update, or a ball and a blast, may hit it again once dead:
    // its payload has gone already.
    if (dead) {
        return;
    }
    assert(payload != nullptr);
    entities->Kill(this);
    const Vector3 launchPoint = EffectPoint();
    payload->SetPosition(launchPoint.x, launchPoint.y, launchPoint.z);
    Entity* launched = payload;
    payload = nullptr;
    game->Announce(GameEventKind::Launch, launchPoint);
    // From here the manager owns it, or has deleted it when the launch point was taken.
    entities->Add(launched, true);
}
