// The events of play that the sound and the overlay read: for each scripted
// moment of a game, which events come out, in which order and where.

#include "MomentClock.h"
#include "WorldFixture.h"

#include <functional>
#include <vector>

namespace {

constexpr float Step = 0.1f;       // seconds
constexpr float Speed = 5.0f;      // world units per second
// One update carries a ball 0.1 * 5 = 0.5 units, so the slack also accepts a touch noticed one
// update earlier or later.
constexpr float PlaceSlack = 0.6f; // world units: where a ball stands when it touches

class GameEventsTest : public WorldTest {
protected:
    std::vector<GameEventKind> KindsOf(const std::vector<GameEvent>& events) const
    {
        std::vector<GameEventKind> kinds;
        for (const GameEvent& event : events) {
            kinds.push_back(event.kind);
        }
        return kinds;
    }

    LauncherBlock* PlaceLauncher(Entity* payload, float x, float y)
    {
        LauncherBlock* block = new LauncherBlock(payload);
        block->LoadModel("LauncherBlock/LauncherBlock.obj");
        return Place(block, x, y);
    }

    // The tests count on TakeEvents replacing what is in here, so they copy out what they want to
    // keep between calls.
    std::vector<GameEvent> taken;
};

using Kind = GameEventKind;

struct EventCase {
    const char* what;
    std::function<void()> setUp; // on a field with one block out of reach and five balls in reserve
    int updates;                 // of Step seconds
    // The events of all the updates together, in order, so a repeated or extra one fails the row.
    std::vector<GameEventKind> kinds;
    // Only x and y are compared, each within PlaceSlack.
    Vector3 firstPlace; // of the first event
};

// The rows share one game, so each starts by clearing the field and refilling the reserve. Then
// its set-up runs, and the events of its updates are gathered and compared as one list.
TEST_F(GameEventsTest, EachMomentOfPlayIsAnnouncedOnceWhereItHappened)
{
    const EventCase cases[] = {
        {"a ball meets the right wall",
         [this] {
             PlaceFrame();
             // One update takes the ball from x = 9.0 to 9.5, the place expected; the updates
             // after it would show a hit announced twice.
             PlaceBall(9.0f, 5.0f, Speed, 0.0f);
         },
         3,
         {Kind::BallHitWall},
         {9.5f, 5.0f, 0.0f}},
        {"a ball meets the paddle",
         [this] {
             PlaceFrame();
             // Half a unit per update gives y = 2.1 and then 1.6, both within the slack of the
             // expected 1.8.
             PlaceBall(0.0f, 2.6f, 0.0f, -Speed);
         },
         4,
         {Kind::BallHitPaddle},
         {0.0f, 1.8f, 0.0f}},
        {"a ball meets a block that stands",
         [this] {
             // The 2 lets the block outlast the hit; the next row passes 1, and the same hit
             // breaks the block.
             PlaceNormalBlock(2, 0.0f, 5.0f);
             PlaceBall(0.5f, 4.0f, 0.0f, Speed);
         },
         3,
         {Kind::BallHitBlock, Kind::BlockHit},
         {0.5f, 4.5f, 0.0f}},
        {"a block breaks",
         [this] {
             PlaceNormalBlock(1, 0.0f, 5.0f);
             PlaceBall(0.5f, 4.0f, 0.0f, Speed);
         },
         3,
         {Kind::BallHitBlock, Kind::BlockBroken},
         {0.5f, 4.5f, 0.0f}},
        {"a dynamite chain",
         [this] {
             PlaceExplosionBlock(0.0f, 5.0f);
             PlaceExplosionBlock(2.0f, 5.0f);
             PlaceNormalBlock(1, 4.0f, 5.0f);
             // Stays out of the chain: the row expects a single BlockBroken, for the block at x =
             // 4.
             PlaceNormalBlock(1, 9.0f, 5.0f);
             PlaceBall(0.5f, 4.0f, 0.0f, Speed);
         },
         3,
         {Kind::BallHitBlock, Kind::Explosion, Kind::Explosion, Kind::BlockBroken},
         {0.5f, 4.5f, 0.0f}},
        {"a launcher releases its bonus item",
         [this] {
             PlaceLauncher(MakeExtra(0.0f, 0.0f), 0.0f, 5.0f);
             PlaceBall(0.5f, 4.0f, 0.0f, Speed);
         },
         3,
         {Kind::BallHitBlock, Kind::Launch},
         {0.5f, 4.5f, 0.0f}},
        {"a bonus item is caught",
         [this] {
             PlaceFrame();
             Place(MakeExtra(0.0f, -Speed), 0.0f, 2.6f);
         },
         4,
         {Kind::ExtraCaught},
         {0.0f, 2.1f, 0.0f}},
        {"a ball is lost with one in reserve",
         [this] {
             PlaceFrame();
             game.balls = 1;
             PlaceBall(3.0f, -3.2f, 0.0f, -Speed);
         },
         3,
         {Kind::BallLost},
         {3.0f, -3.7f, 0.0f}},
        {"the game is lost with the last ball",
         [this] {
             PlaceFrame();
             game.balls = 0;
             // The ball falls from y = -3.2 to -3.7 and then -4.2, where it is lost. The game is
             // lost one update after the ball, so the row needs its third update.
             PlaceBall(3.0f, -3.2f, 0.0f, -Speed);
         },
         3,
         {Kind::BallLost, Kind::GameLost},
         {3.0f, -3.7f, 0.0f}},
        {"a level is cleared",
         [this] {
             game.Init();
             game.TakeEvents(taken);
             // No block may be left, or the level would not count as cleared. The loop relies on
             // Kill leaving the list itself unchanged while it runs.
             for (Entity* entity : game.entities.list) {
                 if (IsBlockOrExtra(entity)) {
                     game.entities.Kill(entity);
                 }
             }
         },
         1,
         {Kind::LevelCleared, Kind::LevelStarted},
         {0.0f, 6.0f, 0.0f}},
    };
    for (const EventCase& row : cases) {
        SCOPED_TRACE(row.what);
        game.entities.Clear();
        // Comes before the row's set-up, which may lower the number.
        game.balls = Game::StartingBalls;
        // Keeps the level from counting as cleared.
        PlaceNormalBlock(7, -9.0f, 10.0f);
        row.setUp();
        // Drops what the set-up itself announced, so that only events of the updates count.
        game.TakeEvents(taken);
        std::vector<GameEvent> announced;
        for (int update = 0; update < row.updates; ++update) {
            game.Update(Step);
            game.TakeEvents(taken);
            announced.insert(announced.end(), taken.begin(), taken.end());
        }
        EXPECT_EQ(KindsOf(announced), row.kinds);
        // Ends the test on an empty list, because front() would then be undefined.
        ASSERT_FALSE(announced.empty());
        EXPECT_NEAR(announced.front().place.x, row.firstPlace.x, PlaceSlack);
        EXPECT_NEAR(announced.front().place.y, row.firstPlace.y, PlaceSlack);
    }
}

// The clock is never advanced here, so a row that ends in Moment::None gets it from the events and
// not from a banner running out.
TEST_F(GameEventsTest, NewsOfTheOverlayComesFromTheSameEvents)
{
    // The lost game ends the "ball lost" news that its last splash began.
    const struct {
        std::vector<GameEventKind> heard;
        Moment moment;
    } cases[] = {
        {{Kind::LevelStarted}, Moment::LevelStarted},
        {{Kind::LevelStarted, Kind::BallLost}, Moment::BallLost},
        {{Kind::BallLost, Kind::GameLost}, Moment::None},
        {{Kind::BallHitWall, Kind::BlockBroken, Kind::Explosion, Kind::ExtraCaught}, Moment::None},
    };
    for (const auto& row : cases) {
        MomentClock clock;
        for (GameEventKind kind : row.heard) {
            clock.Hear({kind, {}});
        }
        EXPECT_EQ(clock.Current(), row.moment);
    }
}

// Announces 5000 events and takes none until the end. At most 1025 may then be waiting, so at
// least 3975 must have been dropped along the way.
TEST_F(GameEventsTest, EventsNobodyTakesDoNotPileUp)
{
    for (int event = 0; event < 5000; ++event) {
        game.Announce(Kind::BallHitWall, {});
        game.Update(Step);
    }
    game.TakeEvents(taken);
    EXPECT_FALSE(taken.empty());
    EXPECT_LE(taken.size(), 1025u);
    game.TakeEvents(taken);
    EXPECT_TRUE(taken.empty()) << "taken once, the events are gone";
}

} // namespace
