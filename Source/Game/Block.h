#pragma once
// The targets. Every block wobbles in place (its box does not) and reacts to a ball
// running into it by taking a `Hit`: a `NormalBlock` loses a hit point and breaks
// at zero for one point, an `ExplosionBlock` blows up and hits everything near it,
// a `LauncherBlock` puts the ball or bonus item it holds into play. Only balls and
// blasts hurt blocks; anything else just bounces off.

#include "Entity.h"

class Block : public Entity {
public:
    explicit Block(bool countsForLevel);

    void Draw() override;
    void OnCollision(Entity& mover) override;
    void Update(float dt) override;

    bool CountsForLevel() const;

    // The point where effects appear and payloads are launched: the position plus
    // half the box's extent on each axis.
    Vector3 EffectPoint() const;

    bool countsForLevel = true;
    float phase = 0.0f; // wobble phase, grows by 3 per second
};

struct Colour {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

// The colour a normal block shows with hitPoints left.
Colour BlockColour(int hitPoints);

class NormalBlock : public Block {
public:
    explicit NormalBlock(int hitPoints);

    void Draw() override;
    void Hit() override;

    int hitPoints = 1;
};

class ExplosionBlock : public Block {
public:
    ExplosionBlock();

    void Hit() override;

    float blastRadius = 2.5f; // world units
};

// Owns its payload until it launches it; after that the entity manager does.
class LauncherBlock : public Block {
public:
    explicit LauncherBlock(Entity* payload);
    ~LauncherBlock() override;

    void Hit() override;

    Entity* payload = nullptr;
};
