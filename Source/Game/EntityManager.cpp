#include "EntityManager.h"

#include "Ball.h"
#include "Block.h"
#include "Entity.h"
#include "GameEventQueue.h"
#include "Geometry.h"
#include "Paddle.h"

#include <algorithm>
#include <cmath>

namespace {

bool Overlaps(const Entity& a, float ax, float ay, float az, const Entity& b)
{
    return Intersects(a.collisionModel, ax, ay, az, b.collisionModel, b.x, b.y, b.z);
}

// A ball's contact as the player hears it: the bounce off a wall, the paddle or a
// block; anything else that moves, or a loose zone, makes no sound of its own.
void AnnounceContact(GameEventQueue& queue, const Entity& mover, const Entity& obstacle)
{
    if (dynamic_cast<const Ball*>(&mover) == nullptr || dynamic_cast<const LooseZone*>(&obstacle) != nullptr) {
        return;
    }
    GameEventKind kind = GameEventKind::BallHitWall;
    if (dynamic_cast<const Paddle*>(&obstacle) != nullptr) {
        kind = GameEventKind::BallHitPaddle;
    } else if (dynamic_cast<const Block*>(&obstacle) != nullptr) {
        kind = GameEventKind::BallHitBlock;
    }
    queue.Announce(kind, {mover.x, mover.y, mover.z});
}

} // namespace

bool EntityManager::Add(Entity* entity, bool checkFree)
{
    if (checkFree) {
        for (const Entity* other : list) {
            if (other != entity && !other->dead && Overlaps(*entity, entity->x, entity->y, entity->z, *other)) {
                delete entity;
                return false;
            }
        }
    }
    list.push_front(entity);
    return true;
}

void EntityManager::AddAll(std::list<Entity*> entities)
{
    list = std::move(entities);
}

void EntityManager::Kill(Entity* entity)
{
    // Collisions are reported with dead obstacles too, so one entity can be killed
    // twice in a pass (two balls on one block); it must be released only once.
    if (entity->dead) {
        return;
    }
    entity->dead = true;
    removalQueue.push_back(entity);
}

void EntityManager::Move(MoveableEntity& mover, float dt)
{
    const float dx = mover.vx * dt;
    const float dy = mover.vy * dt;
    const float dz = mover.vz * dt;
    const float targetX = mover.x + dx;
    const float targetY = mover.y + dy;
    const float targetZ = mover.z + dz;

    // Dead entities still block until they are removed.
    for (Entity* obstacle : list) {
        if (obstacle == &mover || !Overlaps(mover, targetX, targetY, targetZ, *obstacle)) {
            continue;
        }
        const Vector3 axis = CollisionAxis(mover.collisionModel, mover.x, mover.y, mover.z, dx, dy, dz,
                                           obstacle->collisionModel, obstacle->x, obstacle->y, obstacle->z);
        if (axis.x != 0.0f) {
            mover.vx = -mover.vx;
        } else if (axis.y != 0.0f) {
            mover.vy = -mover.vy;
        }
        // Told before the obstacle reacts, so a bounce is heard before the block breaks.
        if (contacts != nullptr) {
            AnnounceContact(*contacts, mover, *obstacle);
        }
        obstacle->OnCollision(mover);
        return;
    }
    mover.SetPosition(targetX, targetY, targetZ);
}

void EntityManager::Update(float dt)
{
    RemoveKilled();
    // Entities launched during the pass go to the front, behind the iterator, and
    // wait for the next pass; std::list keeps the iterator valid meanwhile.
    for (Entity* entity : list) {
        entity->Update(dt);
    }
}

void EntityManager::Draw()
{
    for (Entity* entity : list) {
        entity->Draw();
    }
}

void EntityManager::ProcessMouse(MouseState state)
{
    for (Entity* entity : list) {
        entity->ProcessMouse(state);
    }
}

void EntityManager::Clear()
{
    for (Entity* entity : list) {
        delete entity;
    }
    list.clear();
    // Whatever was killed in this update has just been deleted with the rest.
    removalQueue.clear();
}

std::list<Entity*> EntityManager::Filter(Predicate predicate) const
{
    std::list<Entity*> found;
    std::copy_if(list.begin(), list.end(), std::back_inserter(found), predicate);
    return found;
}

bool EntityManager::Any(Predicate predicate) const
{
    return std::any_of(list.begin(), list.end(), predicate);
}

std::list<Entity*> EntityManager::FindWithin(float x, float y, float z, float radius) const
{
    std::list<Entity*> found;
    for (Entity* entity : list) {
        const float dx = entity->x - x;
        const float dy = entity->y - y;
        const float dz = entity->z - z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < radius) {
            found.push_back(entity);
        }
    }
    return found;
}

void EntityManager::RemoveKilled()
{
    for (Entity* entity : removalQueue) {
        // Unlinked before it is deleted, so no list ever holds a released entity.
        list.remove(entity);
        delete entity;
    }
    removalQueue.clear();
}

void EntityManager::AnnounceContactsTo(GameEventQueue* queue)
{
    contacts = queue;
}
