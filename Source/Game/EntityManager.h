#pragma once
// Owns every entity of the running level and moves the moving ones. `list` is the
// order of updating, drawing and collision testing; launches go to its front.
// Invariant: only `RemoveKilled` and `Clear` unlink or delete listed entities, so
// collision callbacks may launch (insert) and kill (queue) in the middle of a pass.
// Every queued entity is alive, listed and queued exactly once.

#include "MouseState.h"

#include <list>

class Entity;
class MoveableEntity;

class GameEventQueue;

class EntityManager {
public:
    using Predicate = bool (*)(const Entity*);

    EntityManager() = default;
    // Releases only the two lists: the Game clears the entities while its context is current.
    ~EntityManager() = default;
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // With checkFree, an entity whose box overlaps a live entity is deleted and false returned.
    bool Add(Entity* entity, bool checkFree);
    void AddAll(std::list<Entity*> entities);
    // Queues the entity for release at the next Update; killing a dead entity does nothing.
    void Kill(Entity* entity);
    // One step of dt seconds: the whole step or, on contact, no step and one reversed component.
    void Move(MoveableEntity& mover, float dt);
    void Update(float dt);
    void Draw();
    void ProcessMouse(MouseState state);
    // Deletes every entity; the removal queue goes with them.
    void Clear();

    // Entities for which predicate holds, in list order, dead ones included.
    std::list<Entity*> Filter(Predicate predicate) const;
    // Whether Filter would return anything, without building the list.
    bool Any(Predicate predicate) const;
    // Entities closer than radius to (x, y, z), in list order, dead ones included.
    std::list<Entity*> FindWithin(float x, float y, float z, float radius) const;
    void RemoveKilled();
    // Where a ball's contacts are announced from now on; none, the default, announces nothing.
    void AnnounceContactsTo(GameEventQueue* queue);

    std::list<Entity*> list;
    std::list<Entity*> removalQueue;

private:
    GameEventQueue* contacts = nullptr; // the owner's, which outlives the manager's use of it
};
