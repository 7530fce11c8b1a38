/*
 * Gives entities their default behaviour: drawn at their position, ignoring events, and, when
 * moveable, stepped by the manager they are linked to. SetGame must come before a moveable
 * entity's first update, which goes through entities.
 */
#include "Entity.h"

#include "EntityManager.h"
#include "Game.h"
#include "ResourcesManager.h"
#include "ResourcesPath.h"
#include "StaticModel.h"

#include <GL/glew.h>

Entity::Entity(Game* game, float x, float y, float z) : x(x), y(y), z(z)
{
    // During construction this runs Entity's own SetGame, even where a derived class overrides it.
    SetGame(game);
}

void Entity::Draw()
{
    // Entities lie in the field plane: z only matters for collisions.
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    if (model != nullptr) {
        model->Draw();
    }
    glPopMatrix();
}

void Entity::OnCollision(Entity&)
{
}

void Entity::Hit()
{
}

void Entity::ProcessMouse(MouseState)
{
}

void Entity::Update(float)
{
}

void Entity::SetGame(Game* game)
{
    this->game = game;
    entities = &game->entities;
}

void Entity::SetPosition(float x, float y, float z)
{
    this->x = x;
    this->y = y;
    this->z = z;
}

void Entity::SetCollisionModel(CollisionModel box)
{
    collisionModel = box;
}

void Entity::LoadModel(std::string name)
{
    model = resourcesManager.GetModel(ResourcesPath + name);
    // Replaces a box set earlier, so SetCollisionModel has to follow LoadModel to take effect.
    collisionModel = model->GetBoundingBox();
}

void MoveableEntity::Update(float dt)
{
    entities->Move(*this, dt);
}

void MoveableEntity::SetVelocity(float x, float y, float z)
{
    vx = x;
    vy = y;
    vz = z;
}
