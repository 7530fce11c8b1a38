// Blocks under fire: hit points and colours, explosions and their chains,
// launches, and the bonus items that bounce off blocks without harming them.

#include "WorldFixture.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// A payload that tells when it is destroyed.
class Payload : public Entity {
public:
    // The flag is written through this pointer on destruction, so it must outlive the payload. The
    // tests keep it in a local variable and therefore have the payload destroyed before they
    // return.
    explicit Payload(bool* destroyed) : destroyed(destroyed) {}
    ~Payload() override { *destroyed = true; }

    bool* destroyed;
};

class BlockTest : public WorldTest {
protected:
    // The ball rests away from the blocks. Tests hand it straight to `OnCollision` as the one that
    // hits, so no flight has to be set up; it still counts as an entry in the game's list.
    void SetUp() override { ball = PlaceBall(0.0f, -2.0f, 0.0f, 0.0f); }

    // The block owns the payload until it launches it: an unlaunched payload is destroyed with the
    // block, a launched one belongs to the entity list.
    LauncherBlock* PlaceLauncher(Entity* payload, float x, float y)
    {
        LauncherBlock* block = new LauncherBlock(payload);
        block->LoadModel("LauncherBlock/LauncherBlock.obj");
        return Place(block, x, y);
    }

    // Gives null both when there is no system and when the newest is of another kind, so one null
    // check in the caller covers both. The empty case must be tested first, since back() on an
    // empty list is undefined.
    template <class T> T* Newest() const
    {
        return game.particleSystems.empty() ? nullptr : dynamic_cast<T*>(game.particleSystems.back());
    }

    Ball* ball = nullptr;
};

TEST_F(BlockTest, ColoursByHitPointsAndDrawingEndsInWhite)
{
    struct Case {
        int hitPoints;
        float red, green, blue;
    };
    // Up to 5 hit points each count has its own colour; from 6 on it is a grey of 1 / hitPoints.
    // Two grey rows show that the value follows the count.
    const Case cases[] = {{1, 1.0f, 1.0f, 1.0f},
                          {2, 0.5f, 1.0f, 0.5f},
                          {3, 1.0f, 0.5f, 0.5f},
                          {4, 0.5f, 0.5f, 1.0f},
                          {5, 1.0f, 1.0f, 0.5f},
                          {6, 1.0f / 6, 1.0f / 6, 1.0f / 6},
                          {7, 1.0f / 7, 1.0f / 7, 1.0f / 7}};
    for (const Case& c : cases) {
        const Colour colour = BlockColour(c.hitPoints);
        EXPECT_FLOAT_EQ(colour.red, c.red) << c.hitPoints;
        EXPECT_FLOAT_EQ(colour.green, c.green) << c.hitPoints;
        EXPECT_FLOAT_EQ(colour.blue, c.blue) << c.hitPoints;
    }
    // Three hit points draw in (1, 0.5, 0.5). Green and blue would stay at 0.5 if `Draw` left its
    // colour set, while red is 1 either way and would prove nothing.
    PlaceNormalBlock(3, 0.0f, 5.0f)->Draw();
    float current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[1], 1.0f);
    EXPECT_FLOAT_EQ(current[2], 1.0f);
}

TEST_F(BlockTest, NormalBlockBreaksAtTheNthContactWithSparksInItsFormerColour)
{
    for (int hitPoints : {1, 3, 7}) {
        SCOPED_TRACE(hitPoints);
        // The hit points serve as x too, which keeps the three blocks apart; broken ones stay
        // listed because no update runs here.
        NormalBlock* block = PlaceNormalBlock(hitPoints, static_cast<float>(hitPoints), 5.0f);
        const int scoreBefore = game.score;
        for (int contact = 1; contact <= hitPoints; ++contact) {
            // Must be read before the contact, which lowers the hit points. A block of 3 throws
            // sparks in the colours for 3, 2 and 1, in that order.
            const Colour before = BlockColour(block->hitPoints);
            block->OnCollision(*ball);
            const SparksParticle* sparks = Newest<SparksParticle>();
            ASSERT_NE(sparks, nullptr);
            EXPECT_FLOAT_EQ(sparks->red, before.red);
            EXPECT_FLOAT_EQ(sparks->green, before.green);
            EXPECT_FLOAT_EQ(sparks->blue, before.blue);
            const CollisionModel& box = block->collisionModel;
            EXPECT_FLOAT_EQ(sparks->position.x, block->x + (box.maxX - box.minX) / 2.0f);
            EXPECT_FLOAT_EQ(sparks->position.y, block->y + (box.maxY - box.minY) / 2.0f);
            EXPECT_EQ(block->dead, contact == hitPoints) << "contact " << contact;
        }
        // The point is for the broken block, not for each contact: seven contacts still add 1.
        EXPECT_EQ(game.score, scoreBefore + 1);
    }
}

// Two balls on one block in one update: each contact is a hit, and the block is
// still killed, scored and queued for release once.
TEST_F(BlockTest, SecondBallInTheSameUpdate)
{
    struct Case {
        const char* block;
        int blockHitPoints; // 0 for dynamite
        int neighbourAfter; // a block with 3 hit points one column away
        size_t effects;     // particle systems made by both contacts
        int score;
    };
    const Case cases[] = {
        // Sparks twice; the second contact takes it below zero without a second point.
        {"normal block", 1, 3, 2, 1},
        // Two blasts, each with the neighbour's sparks, smoke and two fires.
        {"dynamite", 0, 1, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // Clearing destroys the ball as well, hence the new one below. The second case also relies
        // on this emptying the removal queue, where the first case left its block.
        game.entities.Clear();
        // The list holds plain pointers, so the systems must be deleted before it is cleared or
        // they would leak.
        for (ParticleSystem* system : game.particleSystems) {
            delete system;
        }
        game.particleSystems.clear();
        game.score = 0;
        ball = PlaceBall(0.0f, -2.0f, 0.0f, 0.0f);
        // The two branches have different pointer types; casting one to the common base lets the
        // other convert to it.
        Block* block = c.blockHitPoints > 0 ? static_cast<Block*>(PlaceNormalBlock(c.blockHitPoints, 0.0f, 5.0f))
                                            : PlaceExplosionBlock(0.0f, 5.0f);
        NormalBlock* neighbour = PlaceNormalBlock(3, 1.0f, 5.0f);
        block->OnCollision(*ball);
        // No update runs between the contacts, so the dead block is queued but not yet released
        // and the pointer is still valid.
        block->OnCollision(*ball);
        EXPECT_TRUE(block->dead);
        if (const auto* normal = dynamic_cast<NormalBlock*>(block)) {
            // The count goes from 1 to 0 to -1: a dead block still counts the hit, but is not
            // scored or queued again.
            EXPECT_EQ(normal->hitPoints, -1);
        }
        EXPECT_EQ(neighbour->hitPoints, c.neighbourAfter);
        EXPECT_EQ(game.particleSystems.size(), c.effects);
        EXPECT_EQ(game.score, c.score);
        ASSERT_EQ(game.entities.removalQueue.size(), 1u);
        EXPECT_EQ(game.entities.removalQueue.front(), block);
    }
}

TEST_F(BlockTest, OnlyBallsHurtBlocks)
{
    NormalBlock* block = PlaceNormalBlock(1, 0.0f, 5.0f);
    const CollisionModel& box = block->collisionModel;
    Extra* extra = MakeExtra(0.0f, 16.0f);
    // The item starts 0.15 below the block's lower side and moves 16 * 0.01 = 0.16, so even its
    // centre crosses that side in this one step.
    Place(extra, (box.minX + box.maxX) / 2.0f, 5.0f + box.minY - 0.15f);
    extra->Update(0.01f);
    EXPECT_FLOAT_EQ(extra->vy, -16.0f) << "the bonus item bounces";
    Paddle* paddle = Place(new Paddle(), 0.0f, 0.0f);
    block->OnCollision(*paddle);
    EXPECT_EQ(block->hitPoints, 1);
    EXPECT_FALSE(block->dead);
    EXPECT_TRUE(game.particleSystems.empty());
}

TEST_F(BlockTest, BlastReachesStrictlyLessThanTwoAndAHalf)
{
    ExplosionBlock* dynamite = PlaceExplosionBlock(0.0f, 5.0f);
    // Two columns and one row away (about 2.06), and two columns and three rows away (exactly 2.5).
    NormalBlock* near = PlaceNormalBlock(2, 2.0f, 4.5f);
    // Offsets of 2 and 1.5 give sqrt(4 + 2.25) = 2.5. These numbers are exact in floating point,
    // so the block tells "less than" from "at most".
    NormalBlock* edge = PlaceNormalBlock(2, 2.0f, 3.5f);
    dynamite->OnCollision(*ball);
    EXPECT_TRUE(dynamite->dead);
    EXPECT_EQ(near->hitPoints, 1);
    EXPECT_EQ(edge->hitPoints, 2);
    // Neither the dynamite nor a block that is merely damaged earns a point.
    EXPECT_EQ(game.score, 0);

    // The near block's sparks, then smoke and the two fires at the dynamite's centre.
    ASSERT_EQ(game.particleSystems.size(), 4u);
    auto system = game.particleSystems.begin();
    EXPECT_NE(dynamic_cast<SparksParticle*>(*system++), nullptr);
    EXPECT_NE(dynamic_cast<SmokeParticle*>(*system++), nullptr);
    const FireParticle* big = dynamic_cast<FireParticle*>(*system++);
    const FireParticle* small = dynamic_cast<FireParticle*>(*system++);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_FLOAT_EQ(big->maxSize, 3.0f);
    EXPECT_FLOAT_EQ(big->green, 1.0f);
    EXPECT_FLOAT_EQ(small->maxSize, 1.5f);
    EXPECT_FLOAT_EQ(small->green, 0.0f);
    const CollisionModel& box = dynamite->collisionModel;
    EXPECT_FLOAT_EQ(big->position.x, (box.maxX - box.minX) / 2.0f);
}

TEST_F(BlockTest, BlastMakesThePlayersShareOfSmokeAndFire)
{
    // Must be set before the hit, as the blast makes its systems and their particles during the
    // contact. With no neighbour to throw sparks, just the smoke and two fires appear.
    game.effectParticles = 50;
    PlaceExplosionBlock(0.0f, 5.0f)->OnCollision(*ball);
    ASSERT_EQ(game.particleSystems.size(), 3u);
    auto system = game.particleSystems.begin();
    EXPECT_EQ((*system++)->particles.size(), 40u) << "smoke";
    EXPECT_EQ((*system++)->particles.size(), 10u) << "big fire";
    EXPECT_EQ((*system++)->particles.size(), 10u) << "small fire";
}

TEST_F(BlockTest, ChainRunsThroughTheClusterAndHitsEachBlockOncePerBlast)
{
    // The dynamite stands 2 apart, within the reach of 2.5, so each blast sets off the next but
    // cannot skip one. The end block at 6 is reached by the third blast alone.
    ExplosionBlock* first = PlaceExplosionBlock(0.0f, 5.0f);
    ExplosionBlock* second = PlaceExplosionBlock(2.0f, 5.0f);
    ExplosionBlock* third = PlaceExplosionBlock(4.0f, 5.0f);
    NormalBlock* end = PlaceNormalBlock(1, 6.0f, 5.0f);
    // In range of the first two blasts only.
    NormalBlock* between = PlaceNormalBlock(3, 1.0f, 5.0f);
    first->OnCollision(*ball);
    EXPECT_TRUE(second->dead);
    EXPECT_TRUE(third->dead);
    EXPECT_TRUE(end->dead);
    // The blasts at 0 and 2 are each 1 away and the one at 4 is 3 away, so 3 - 2 = 1. The second
    // blast also reaches back to the first dynamite, which must not go off again from it.
    EXPECT_EQ(between->hitPoints, 1);
    EXPECT_EQ(game.score, 1);
    EXPECT_EQ(game.entities.removalQueue.size(), 4u);
    // A step of zero releases the queued dead, three dynamites and the end block, without moving
    // anything. The ball and the block in between remain.
    game.Update(0.0f);
    EXPECT_EQ(game.entities.list.size(), 2u);
}

TEST_F(BlockTest, LauncherInABlastPutsItsBallIntoPlay)
{
    ExplosionBlock* dynamite = PlaceExplosionBlock(0.0f, 5.0f);
    Ball* payload = new Ball(3.0f, -8.0f, 0.0f);
    payload->SetGame(&game);
    LauncherBlock* launcher = PlaceLauncher(payload, 1.0f, 5.0f);
    dynamite->OnCollision(*ball);
    EXPECT_TRUE(launcher->dead);
    // The pointer must be cleared on launch, or releasing the block would destroy a ball that the
    // list now owns.
    EXPECT_EQ(launcher->payload, nullptr);
    ASSERT_EQ(game.entities.list.front(), payload);
    const CollisionModel& box = launcher->collisionModel;
    EXPECT_FLOAT_EQ(payload->x, 1.0f + (box.maxX - box.minX) / 2.0f);
    EXPECT_FLOAT_EQ(payload->y, 5.0f + (box.maxY - box.minY) / 2.0f);
    EXPECT_FLOAT_EQ(payload->z, (box.maxZ - box.minZ) / 2.0f);
    EXPECT_FLOAT_EQ(payload->vx, 3.0f) << "keeps the velocity it was built with";
    EXPECT_FLOAT_EQ(payload->vy, -8.0f);
}

TEST_F(BlockTest, LaunchOntoAnOccupiedPointLosesThePayload)
{
    bool destroyed = false;
    Payload* payload = new Payload(&destroyed);
    payload->SetCollisionModel(CollisionModel(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f));
    LauncherBlock* launcher = PlaceLauncher(payload, 0.0f, 5.0f);
    const Vector3 point = launcher->EffectPoint();
    // The launch point lies 0.05 inside this block's corner, so the payload's box is sure to
    // overlap it. The launcher covers the same point, but does not stop its own launch.
    PlaceNormalBlock(1, point.x - 0.05f, point.y - 0.05f);
    // Counted with the obstacle in place. The dead launcher stays listed until an update, so an
    // equal count afterwards means the payload was never added.
    const size_t listed = game.entities.list.size();
    launcher->OnCollision(*ball);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(launcher->dead);
    EXPECT_EQ(game.entities.list.size(), listed);
}

TEST_F(BlockTest, LauncherHitAgainWhileDeadLaunchesOnce)
{
    bool destroyed = false;
    Payload* payload = new Payload(&destroyed);
    LauncherBlock* launcher = PlaceLauncher(payload, 0.0f, 5.0f);
    // Keeps the level from ending when the launcher is released.
    PlaceNormalBlock(1, -9.0f, 9.0f);
    launcher->OnCollision(*ball);
    launcher->OnCollision(*ball);
    // A blast can hit a block without any ball, so the direct hit is tried after the two contacts.
    launcher->Hit();
    EXPECT_EQ(game.entities.list.front(), payload);
    // A payload listed twice would be destroyed twice when the list is cleared.
    int copies = 0;
    for (const Entity* entity : game.entities.list) {
        copies += entity == payload;
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(game.entities.removalQueue.size(), 1u);
    // Releases the launcher for real, which shows that its destructor no longer touches the
    // payload.
    game.Update(0.0f);
    EXPECT_FALSE(destroyed) << "the launched payload belongs to the list now";
    game.entities.Clear();
    EXPECT_TRUE(destroyed);
}

TEST_F(BlockTest, UnlaunchedPayloadGoesWithItsBlock)
{
    bool destroyed = false;
    PlaceLauncher(new Payload(&destroyed), 0.0f, 5.0f);
    game.entities.Clear();
    EXPECT_TRUE(destroyed);
}

TEST_F(BlockTest, PhaseStartsInItsRangeAndGrowsThreeTimesAsFastAsTime)
{
    NormalBlock* block = PlaceNormalBlock(1, 0.0f, 5.0f);
    EXPECT_GE(block->phase, 0.0f);
    EXPECT_LE(block->phase, 9.99f);
    // The starting phase is a whole number of hundredths, so a hundred times it must equal its own
    // rounding.
    EXPECT_FLOAT_EQ(block->phase * 100.0f, std::round(block->phase * 100.0f));
    const float start = block->phase;
    block->Update(0.5f);
    // The phase is not wrapped at the end of its starting range: a start of 9.99 would become
    // 11.49.
    EXPECT_FLOAT_EQ(block->phase, start + 1.5f);
}

} // namespace
