// The movement step and the entity list's bookkeeping, with plain boxes: no
// Game, no models, no OpenGL.

#include "EntityManager.h"
#include "Entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records who ran into it and when it is destroyed.
class Probe : public Entity {
public:
    // The log may be null; otherwise it must outlive the probe, because the destructor writes to
    // it. In the initialisers, the name being moved from is the parameter, not the member.
    Probe(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    ~Probe() override
    {
        if (log != nullptr) {
            log->push_back("deleted " + name);
        }
    }
    void OnCollision(Entity& mover) override
    {
        ++collisions;
        lastMover = &mover;
    }

    std::string name;
    std::vector<std::string>* log = nullptr;
    int collisions = 0;
    // Does not own the mover; the tests only compare the address.
    Entity* lastMover = nullptr;
};

class Mover : public MoveableEntity {};

// Boxes are given relative to the entity's position: this one reaches 0.2 to each side, while the
// unit box extends from the position to 1 beyond it.
const CollisionModel BallBox(-0.2f, -0.2f, -0.2f, 0.2f, 0.2f, 0.2f);
const CollisionModel UnitBox(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);

class EntityManagerTest : public ::testing::Test {
protected:
    // Clearing must happen here. Members are destroyed in reverse order, so log goes before
    // manager, and a probe deleted after that would write to a destroyed vector.
    ~EntityManagerTest() override { manager.Clear(); }

    Probe* AddProbe(std::string name, float x, float y, const CollisionModel& box = UnitBox)
    {
        Probe* probe = new Probe(std::move(name), &log);
        Place(*probe, x, y, box);
        // Appending directly keeps the list in the order of the calls, whereas EntityManager::Add
        // puts new entities at the front. The manager deletes the probe from here on.
        manager.list.push_back(probe);
        return probe;
    }

    Mover* AddMover(float x, float y, float vx, float vy)
    {
        Mover* mover = new Mover();
        Place(*mover, x, y, BallBox);
        mover->SetVelocity(vx, vy, 0.0f);
        manager.list.push_back(mover);
        return mover;
    }

    void Place(Entity& entity, float x, float y, const CollisionModel& box)
    {
        // The back pointer lets an entity reach its manager from its own Update, as the Launcher
        // further down does.
        entity.entities = &manager;
        entity.SetPosition(x, y, 0.0f);
        entity.SetCollisionModel(box);
    }

    EntityManager manager;
    std::vector<std::string> log;
};

TEST_F(EntityManagerTest, StepTable)
{
    // Each row is one Move. In "face met on x" the target x is 0.5 + 1 * 0.5 = 1, where the
    // mover's box 0.8 to 1.2 cuts the obstacle's 1 to 2, so the position is kept and vx turns. In
    // the touching row the box ends exactly at 1, which already counts as contact.
    struct Case {
        const char* what;
        float x, y, vx, vy, dt;
        bool obstacleDead;
        float expectedX, expectedY, expectedVx, expectedVy;
        int expectedCollisions;
    };
    // The obstacle is the unit box placed at (1, 1); the mover's box reaches 0.2 around it.
    const Case cases[] = {
        {"free step", 0.0f, 0.0f, 1.0f, 0.5f, 0.25f, false, 0.25f, 0.125f, 1.0f, 0.5f, 0},
        {"face met on x", 0.5f, 1.5f, 1.0f, 0.0f, 0.5f, false, 0.5f, 1.5f, -1.0f, 0.0f, 1},
        {"face met on y", 1.5f, 0.5f, 0.0f, 1.0f, 0.5f, false, 1.5f, 0.5f, 0.0f, -1.0f, 1},
        {"target only touches the face", 0.0f, 1.5f, 0.8f, 0.0f, 1.0f, false, 0.0f, 1.5f, -0.8f, 0.0f, 1},
        {"corner met exactly: no reversal", 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, false, 0.0f, 0.0f, 1.0f, 1.0f, 1},
        {"already overlapping on x, approaching on y", 1.1f, 0.5f, 0.0f, 1.0f, 0.5f, false, 1.1f, 0.5f, 0.0f, -1.0f, 1},
        {"dead obstacle still blocks", 0.5f, 1.5f, 1.0f, 0.0f, 0.5f, true, 0.5f, 1.5f, -1.0f, 0.0f, 1},
        {"dt = 0 away from anything", 0.0f, 0.0f, 3.0f, 3.0f, 0.0f, false, 0.0f, 0.0f, 3.0f, 3.0f, 0},
        {"dt = 0 inside the obstacle", 1.5f, 1.5f, 3.0f, 3.0f, 0.0f, false, 1.5f, 1.5f, 3.0f, 3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletes the entities of the previous row, so its obstacle cannot block this one.
        manager.Clear();
        Probe* obstacle = AddProbe("obstacle", 1.0f, 1.0f);
        obstacle->dead = c.obstacleDead;
        Mover* mover = AddMover(c.x, c.y, c.vx, c.vy);
        manager.Move(*mover, c.dt);
        EXPECT_FLOAT_EQ(mover->x, c.expectedX);
        EXPECT_FLOAT_EQ(mover->y, c.expectedY);
        EXPECT_FLOAT_EQ(mover->vx, c.expectedVx);
        EXPECT_FLOAT_EQ(mover->vy, c.expectedVy);
        EXPECT_EQ(obstacle->collisions, c.expectedCollisions);
        if (c.expectedCollisions > 0) {
            EXPECT_EQ(obstacle->lastMover, mover);
        }
    }
}

TEST_F(EntityManagerTest, OnlyTheFirstObstacleInListOrderIsReported)
{
    // At its target the mover covers y 0.05 to 0.45, which lies in both obstacles, 0 to 1 and -0.5
    // to 0.5. The list order alone decides which is told. A second reversal would also give vx
    // back its old sign.
    Probe* first = AddProbe("first", 1.0f, 0.0f);
    Probe* second = AddProbe("second", 1.0f, -0.5f);
    Mover* mover = AddMover(0.5f, 0.25f, 1.0f, 0.0f);
    manager.Move(*mover, 0.5f);
    EXPECT_EQ(first->collisions, 1);
    EXPECT_EQ(second->collisions, 0);
    EXPECT_FLOAT_EQ(mover->vx, -1.0f);
    EXPECT_FLOAT_EQ(mover->x, 0.5f);
}

TEST_F(EntityManagerTest, ObstacleSeesTheReversedVelocity)
{
    class VelocityProbe : public Entity {
    public:
        // The cast holds because this test moves nothing but a Mover.
        void OnCollision(Entity& mover) override { seenVx = static_cast<MoveableEntity&>(mover).vx; }
        float seenVx = 0.0f;
    };
    VelocityProbe* wall = new VelocityProbe();
    Place(*wall, 1.0f, 0.0f, UnitBox);
    manager.list.push_back(wall);
    Mover* mover = AddMover(0.5f, 0.5f, 2.0f, 0.0f);
    manager.Move(*mover, 0.5f);
    // Move turns the velocity before it calls OnCollision, so a handler that changes the velocity
    // starts from the reflected one.
    EXPECT_FLOAT_EQ(wall->seenVx, -2.0f);
}

TEST_F(EntityManagerTest, LaunchCheckIsBlockedOnlyByLiveEntities)
{
    Probe* live = AddProbe("live", 0.0f, 0.0f);
    Probe* blocked = new Probe("blocked", &log);
    Place(*blocked, 0.5f, 0.5f, BallBox);
    // Add takes ownership even when it refuses: the ball's box, 0.3 to 0.7, lies inside the live
    // unit box, and the entity is deleted at once. The caller must not use the pointer after a
    // false result.
    EXPECT_FALSE(manager.Add(blocked, true));
    EXPECT_EQ(log, std::vector<std::string>{"deleted blocked"});
    EXPECT_EQ(manager.list.size(), 1u);

    // A dead entity no longer blocks a launch, although it still blocks a moving one in Move.
    live->dead = true;
    Probe* launched = new Probe("launched", &log);
    Place(*launched, 0.5f, 0.5f, BallBox);
    EXPECT_TRUE(manager.Add(launched, true));
    EXPECT_EQ(manager.list.front(), launched);

    // Without the check the place does not matter.
    Probe* unchecked = new Probe("unchecked", &log);
    Place(*unchecked, 0.5f, 0.5f, BallBox);
    // Alive again, the box would refuse this launch if it were checked.
    live->dead = false;
    EXPECT_TRUE(manager.Add(unchecked, false));
    EXPECT_EQ(manager.list.front(), unchecked);
    EXPECT_EQ(manager.list.size(), 3u);
}

TEST_F(EntityManagerTest, FindWithinIsStrictAndKeepsDeadEntities)
{
    Probe* centre = AddProbe("centre", 0.0f, 0.0f);
    // sqrt(2^2 + 1.5^2) is exactly 2.5, the radius, and is left out. With y = 1.49 the distance is
    // about 2.494 and the entity is found.
    AddProbe("exactly at the radius", 2.0f, 1.5f);
    Probe* inside = AddProbe("just inside", 2.0f, 1.49f);
    Probe* dead = AddProbe("dead", -1.0f, 0.0f);
    dead->dead = true;
    const std::list<Entity*> expected{centre, inside, dead};
    EXPECT_EQ(manager.FindWithin(0.0f, 0.0f, 0.0f, 2.5f), expected);
}

TEST_F(EntityManagerTest, FilterKeepsOrderAndDeadEntities)
{
    Probe* a = AddProbe("a", 0.0f, 0.0f);
    AddMover(5.0f, 5.0f, 0.0f, 0.0f);
    Probe* b = AddProbe("b", 3.0f, 0.0f);
    b->dead = true;
    const auto isProbe = [](const Entity* entity) { return dynamic_cast<const Probe*>(entity) != nullptr; };
    const std::list<Entity*> expected{a, b};
    EXPECT_EQ(manager.Filter(isProbe), expected);
    EXPECT_TRUE(manager.Any(isProbe));
    // The dead probe stands at x = 3, so no entity meets both conditions.
    EXPECT_FALSE(manager.Any([](const Entity* entity) { return entity->dead && entity->x > 10.0f; }));
}

TEST_F(EntityManagerTest, KilledEntitiesGoAtTheNextUpdateInKillOrder)
{
    Probe* a = AddProbe("a", 0.0f, 0.0f);
    Probe* b = AddProbe("b", 3.0f, 0.0f);
    Probe* c = AddProbe("c", 6.0f, 0.0f);
    // Kill only marks the entity and queues it. It stays in the list and its pointer stays valid
    // until the next Update. Killing c before a tells the order of the kills from that of the
    // list.
    manager.Kill(c);
    manager.Kill(a);
    EXPECT_TRUE(a->dead);
    EXPECT_EQ(manager.list.size(), 3u);
    EXPECT_TRUE(log.empty());

    manager.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"deleted c", "deleted a"}));
    EXPECT_EQ(manager.list, std::list<Entity*>{b});
    EXPECT_TRUE(manager.removalQueue.empty());
}

TEST_F(EntityManagerTest, KillingTwiceReleasesOnce)
{
    Probe* a = AddProbe("a", 0.0f, 0.0f);
    manager.Kill(a);
    // Were the second call queued as well, Update would delete the same entity twice.
    manager.Kill(a);
    EXPECT_EQ(manager.removalQueue.size(), 1u);
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"deleted a"});
    EXPECT_TRUE(manager.list.empty());
}

TEST_F(EntityManagerTest, ClearAfterAKillReleasesEverythingOnce)
{
    AddProbe("a", 0.0f, 0.0f);
    Probe* b = AddProbe("b", 3.0f, 0.0f);
    // Now b is in the list and in the removal queue. Clear has to delete it once and empty both,
    // or the Update below would release it again.
    manager.Kill(b);
    manager.Clear();
    EXPECT_TRUE(manager.removalQueue.empty());
    manager.AddAll({});
    manager.Update(0.1f);
    // Clear deletes in list order, not with the queued entity first.
    EXPECT_EQ(log, (std::vector<std::string>{"deleted a", "deleted b"}));
}

TEST_F(EntityManagerTest, UpdatePassSkipsEntitiesLaunchedDuringIt)
{
    // Launches a mover at the front on its first update and counts its own updates.
    class Launcher : public Entity {
    public:
        void Update(float) override
        {
            ++updates;
            // Launches once, so a second update would raise the count without adding another
            // mover.
            if (launched == nullptr) {
                launched = new Mover();
                entities->Add(launched, false);
            }
        }
        int updates = 0;
        Mover* launched = nullptr;
    };
    AddProbe("first", 0.0f, 0.0f);
    Launcher* launcher = new Launcher();
    Place(*launcher, 5.0f, 5.0f, UnitBox);
    manager.list.push_back(launcher);

    manager.Update(0.1f);
    // The launch at the front moves the launcher from the second place to the third. A pass that
    // counted places would meet it again there and update it twice.
    EXPECT_EQ(launcher->updates, 1);
    ASSERT_NE(launcher->launched, nullptr);
    EXPECT_EQ(manager.list.front(), launcher->launched);
    EXPECT_EQ(manager.list.size(), 3u);
}

} // namespace
