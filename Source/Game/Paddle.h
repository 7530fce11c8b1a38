#pragma once
// The player's bat and the zones where balls are lost. The `Paddle` moves only by
// the mouse, launches a ball from the game's reserve on a left click while none is
// in play, turns and speeds up every ball that hits it and catches bonus items.
// A `LooseZone` is an invisible box that destroys every ball or bonus item running
// into it. Both are built with the level and live until it is cleared.

#include "Entity.h"

class Paddle : public MoveableEntity {
public:
    Paddle() = default;

    void OnCollision(Entity& mover) override;
    void ProcessMouse(MouseState state) override;
    // The paddle never moves by itself.
    void Update(float dt) override;
};

class LooseZone : public Entity {
public:
    LooseZone(Game* game, CollisionModel box);

    void OnCollision(Entity& mover) override;
};
