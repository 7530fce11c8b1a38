#pragma once
// Every object of the game world is an `Entity`: a box placed at a position, with
// an optional shared model to draw. Entities are created with new, handed to the
// game's `EntityManager`, which owns and releases them, and reach back into their
// `Game` and its manager through two plain links set by `SetGame`. A killed entity
// (`dead`) stays drawn, updated and solid until the manager's next update.

#include "Geometry.h"
#include "MouseState.h"

#include <string>

class EntityManager;
class Game;
class StaticModel;

class Entity {
public:
    Entity() = default;
    Entity(Game* game, float x, float y, float z);
    // The model is shared through the resource cache, so nothing is released here.
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual void Draw();
    // Called on the obstacle after mover ran into it; mover's velocity is already reversed.
    virtual void OnCollision(Entity& mover);
    virtual void Hit();
    virtual void ProcessMouse(MouseState state);
    virtual void Update(float dt);
    virtual void SetGame(Game* game);

    void SetPosition(float x, float y, float z);
    void SetCollisionModel(CollisionModel box);
    // The cached model of ResourcesPath + name; its bounding box becomes this entity's box.
    void LoadModel(std::string name);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Game* game = nullptr;
    EntityManager* entities = nullptr;
    CollisionModel collisionModel;
    StaticModel* model = nullptr;
    bool dead = false;
};

// An entity with a velocity that takes one collision-checked step per update.
class MoveableEntity : public Entity {
public:
    void Update(float dt) override;

    void SetVelocity(float x, float y, float z);

    float vx = 0.0f; // world units per second
    float vy = 0.0f;
    float vz = 0.0f;

protected:
    MoveableEntity() = default;
};
