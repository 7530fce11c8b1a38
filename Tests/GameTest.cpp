// The rules that span entities: losing balls, the end of the game, the change of
// level, the particle effects' lifetime in the game, the configured start level.

#include "ScratchFolder.h"
#include "ThrownTags.h"
#include "WorldFixture.h"

#include <boost/filesystem.hpp>

#include <GL/glew.h>

#include <memory>

namespace {

using GameTest = WorldTest;

// Kills every block and bonus item except keep, and lets the next update release them.
void KillAllTargetsBut(Game& game, const Entity* keep)
{
    for (Entity* entity : game.entities.list) {
        if (entity != keep && IsBlockOrExtra(entity)) {
            game.entities.Kill(entity);
        }
    }
}

NormalBlock* FirstOneHitBlock(Game& game)
{
    for (Entity* entity : game.entities.list) {
        NormalBlock* block = dynamic_cast<NormalBlock*>(entity);
        if (block != nullptr && block->hitPoints == 1) {
            return block;
        }
    }
    return nullptr;
}

TEST_F(GameTest, IsOverUntilInitThenPlaysTheConfiguredLevel)
{
    EXPECT_TRUE(game.IsGameOver());
    EXPECT_TRUE(game.entities.list.empty());
    EXPECT_EQ(game.level, 0);
    EXPECT_EQ(game.balls, 5);
    EXPECT_EQ(game.score, 0);

    game.Init();
    EXPECT_FALSE(game.IsGameOver());
    EXPECT_FALSE(game.IsLevelCleared());
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_EQ(Count([](const Entity* e) { return dynamic_cast<const Paddle*>(e) != nullptr; }), 1);
}

TEST_F(GameTest, LevelChangesTheUpdateAfterTheLastBlockBreaks)
{
    game.Init();
    NormalBlock* last = FirstOneHitBlock(game);
    ASSERT_NE(last, nullptr);
    KillAllTargetsBut(game, last);
    game.Update(0.0f);
    ASSERT_EQ(Count(IsBlockOrExtra), 1);

    // A ball right below the block, one step from its lower face.
    const CollisionModel& box = last->collisionModel;
    Ball* ball = new Ball(0.0f, 1.0f, 0.0f);
    ball->SetGame(&game);
    ball->SetPosition(last->x + (box.minX + box.maxX) / 2.0f, last->y + box.minY - 0.25f, 0.0f);
    ASSERT_TRUE(game.entities.Add(ball, true));

    game.Update(0.1f);
    EXPECT_TRUE(last->dead);
    EXPECT_EQ(game.score, 1);
    EXPECT_EQ(game.level, 0);
    EXPECT_EQ(game.balls, 5);

    game.Update(0.1f);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.balls, 7);
    EXPECT_EQ(game.score, 1);
    EXPECT_EQ(Count(IsBall), 0) << "balls in play go with the old level";
    EXPECT_FALSE(game.IsLevelCleared());
    // Layout 1 starts with a block of two hit points at (-7, 8.5).
    const NormalBlock* first = dynamic_cast<const NormalBlock*>(game.entities.list.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->hitPoints, 2);
    EXPECT_FLOAT_EQ(first->x, -7.0f);
    EXPECT_FLOAT_EQ(first->y, 8.5f);
    // The sparks of the last hit carry over.
    EXPECT_EQ(game.particleSystems.size(), 1u);
}

TEST_F(GameTest, BonusItemInFlightKeepsTheLevelRunning)
{
    game.Init();
    KillAllTargetsBut(game, nullptr);
    game.entities.Add(MakeExtra(1.0f, 0.0f), false);
    game.entities.list.front()->SetPosition(0.0f, 5.0f, 0.0f);
    game.Update(0.1f);
    game.Update(0.1f);
    EXPECT_EQ(game.level, 0);

    game.entities.Kill(game.entities.list.front());
    game.Update(0.1f);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.balls, 7);
}

TEST_F(GameTest, LastBallLostEndsTheGameOneUpdateLater)
{
    game.Init();
    game.balls = 0;
    // Heading into the loose zone below y = -4; its second step would reach into it.
    Ball* ball = PlaceBall(0.0f, -3.2f, 0.0f, -5.0f);
    game.Update(0.1f);
    EXPECT_FLOAT_EQ(ball->y, -3.7f);
    EXPECT_FALSE(ball->dead);

    game.Update(0.1f);
    EXPECT_TRUE(ball->dead);
    EXPECT_FALSE(game.IsGameOver()) << "the dead ball is still listed";

    game.Update(0.1f);
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_TRUE(game.IsGameOver());
    EXPECT_EQ(game.balls, 0);

    // Over for good: the game runs on, and the paddle cannot launch.
    MouseState click;
    click.leftButton = true;
    game.ProcessMouse(click);
    game.Update(0.1f);
    EXPECT_TRUE(game.IsGameOver());
    EXPECT_EQ(Count(IsBall), 0);
}

TEST_F(GameTest, LosingABallWithBallsInReserveIsNotTheEnd)
{
    game.Init();
    game.balls = 1;
    PlaceBall(0.0f, -3.8f, 0.0f, -5.0f);
    game.Update(0.1f);
    game.Update(0.1f);
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_FALSE(game.IsGameOver());
    EXPECT_EQ(game.balls, 1);
}

TEST_F(GameTest, FinishedParticleSystemIsRemovedInTheUpdateItFinishes)
{
    game.Init();
    game.particleSystems.push_back(new SparksParticle({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f));
    game.Update(4.0f);
    EXPECT_EQ(game.particleSystems.size(), 1u) << "particles exactly as old as their lifetime stay";
    game.Update(0.01f);
    EXPECT_TRUE(game.particleSystems.empty());
}

// A Game built in a scratch working directory whose Config.cfg starts at the given level.
class StartLevelTest : public GLTest {
protected:
    std::unique_ptr<Game> GameStartingAt(int startLevel)
    {
        const boost::filesystem::path resources = boost::filesystem::current_path() / "Resources";
        scratch = std::make_unique<ScratchFolder>();
        boost::filesystem::create_directory_symlink(resources, "Resources");
        ScratchFolder::Write("Config.cfg", "StartLevel = " + std::to_string(startLevel) + "\n");
        return std::make_unique<Game>();
    }

    std::unique_ptr<ScratchFolder> scratch;
};

TEST_F(StartLevelTest, StartLevelThreeLeadsToFour)
{
    std::unique_ptr<Game> game = GameStartingAt(3);
    EXPECT_EQ(game->level, 3);
    game->Init();
    // Layout 3 is the one with two paddles.
    int paddles = 0;
    for (const Entity* entity : game->entities.list) {
        paddles += dynamic_cast<const Paddle*>(entity) != nullptr;
    }
    EXPECT_EQ(paddles, 2);

    KillAllTargetsBut(*game, nullptr);
    game->Update(0.0f);
    EXPECT_EQ(game->level, 4);
    EXPECT_EQ(game->balls, 7);
    // Layout 4 starts with the block of three hit points at (-1, 8.5).
    const NormalBlock* first = dynamic_cast<const NormalBlock*>(game->entities.list.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->hitPoints, 3);
    EXPECT_FLOAT_EQ(first->x, -1.0f);
}

TEST_F(StartLevelTest, NegativeStartLevelIsEmptyUntilTheFirstUpdate)
{
    std::unique_ptr<Game> game = GameStartingAt(-1);
    game->Init();
    EXPECT_TRUE(game->entities.list.empty());

    for (int mode : {0, 1}) {
        game->cameraMode = mode;
        EXPECT_EQ(CatchTags([&] { game->Draw(); }).message, "No paddle found") << "mode " << mode;
    }
    glLoadIdentity();
    game->cameraMode = 2;
    EXPECT_FALSE(CatchTags([&] { game->Draw(); }).thrown);

    game->Update(0.1f);
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(game->balls, 7);
    EXPECT_FALSE(game->entities.list.empty());
    EXPECT_FALSE(game->IsGameOver());
}

} // namespace
