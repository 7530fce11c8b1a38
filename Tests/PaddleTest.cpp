// The paddle's mouse step, its launches from the reserve, its deflection of balls
// and its catch of bonus items; the loose zone's kills.

#include "WorldFixture.h"

#include <cmath>
#include <vector>

namespace {

class PaddleTest : public WorldTest {
protected:
    void SetUp() override
    {
        paddle = PlaceFrame();
        // A fatal failure in SetUp keeps the test body from running, so the tests use paddle
        // without checking it again.
        ASSERT_NE(paddle, nullptr);
    }

    void Mouse(float dx, bool leftButton = false)
    {
        MouseState state;
        state.dx = dx;
        state.leftButton = leftButton;
        game.ProcessMouse(state);
    }

    Paddle* paddle = nullptr;
};

TEST_F(PaddleTest, MouseStepIsClampedToThreeUnits)
{
    // The steps add up: 0 + 3 = 3, then -7 is cut to -3 and gives 0, then 1.5, then 1.5 - 2 =
    // -0.5.
    const std::vector<std::pair<float, float>> steps = {{5.0f, 3.0f}, {-7.0f, 0.0f}, {1.5f, 1.5f}, {-2.0f, -0.5f}};
    for (const auto& [dx, expectedX] : steps) {
        Mouse(dx);
        EXPECT_FLOAT_EQ(paddle->x, expectedX) << "after a step of " << dx;
        EXPECT_FLOAT_EQ(paddle->vx, 1.0f);
        EXPECT_FLOAT_EQ(paddle->y, 1.0f);
    }
}

TEST_F(PaddleTest, PaddleStopsShortOfTheWall)
{
    // Two units between the paddle's right end and the right wall's face at x = 10.
    const float gap = 2.0f;
    // maxX is measured from the paddle's position, so this puts its right end at x = 8.
    paddle->SetPosition(10.0f - gap - paddle->collisionModel.maxX, 1.0f, 0.0f);
    const float start = paddle->x;
    Mouse(3.0f);
    // The step of 3 is refused as a whole, not shortened to the 2 units that are free.
    EXPECT_FLOAT_EQ(paddle->x, start) << "a step into the wall is not taken at all";
    Mouse(gap);
    EXPECT_FLOAT_EQ(paddle->x, start) << "touching the wall counts";
    EXPECT_FLOAT_EQ(paddle->vx, 1.0f) << "the reversal of the blocked step is undone";
    // The same direction works again once the step leaves room: 1.5 of the 2 units.
    Mouse(1.5f);
    EXPECT_FLOAT_EQ(paddle->x, start + 1.5f);
}

TEST_F(PaddleTest, ClickLaunchesOneBallFromTheReserve)
{
    // Step and click arrive in one call. The ball appears at x = 2, so the paddle moves before it
    // launches.
    Mouse(2.0f, true);
    ASSERT_EQ(Count(IsBall), 1);
    Ball* ball = dynamic_cast<Ball*>(game.entities.list.front());
    ASSERT_NE(ball, nullptr) << "a launched ball goes to the front of the list";
    EXPECT_FLOAT_EQ(ball->x, 2.0f);
    EXPECT_FLOAT_EQ(ball->y, 2.0f);
    EXPECT_FLOAT_EQ(ball->vx, 0.0f);
    EXPECT_FLOAT_EQ(ball->vy, 5.0f);
    EXPECT_EQ(game.balls, 4);

    // While a ball is in play, dead or alive, nothing more is launched.
    Mouse(0.0f, true);
    // Kill marks the ball but leaves it in the list, as the count below shows, so a dead ball
    // still blocks a launch until an update removes it.
    game.entities.Kill(ball);
    Mouse(0.0f, true);
    EXPECT_EQ(Count(IsBall), 1);
    EXPECT_EQ(game.balls, 4);
}

TEST_F(PaddleTest, NothingIsLaunchedFromAnEmptyReserveOrWithoutTheLeftButton)
{
    // Filled in by hand because the Mouse helper cannot set dy or the right button.
    MouseState other;
    other.dy = 4.0f;
    other.rightButton = true;
    game.ProcessMouse(other);
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_FLOAT_EQ(paddle->x, 0.0f);
    EXPECT_FLOAT_EQ(paddle->y, 1.0f);

    game.balls = 0;
    Mouse(0.0f, true);
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_EQ(game.balls, 0);
}

TEST_F(PaddleTest, LaunchOntoAnOccupiedPlaceCostsNoBall)
{
    // The block covers the place just above the paddle where the ball would appear. The reserve
    // must stay at 5, so a ball may be deducted only once it has found room.
    PlaceNormalBlock(1, -0.2f, 1.9f);
    Mouse(0.0f, true);
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_EQ(game.balls, 5);
}

TEST_F(PaddleTest, BallIsTurnedByWhereItHitsAndSpedUp)
{
    // A paddle two units wide and half a unit deep, top face at y = 1.25.
    paddle->SetCollisionModel(CollisionModel(-1.0f, -0.25f, -0.25f, 1.0f, 0.25f, 0.25f));
    struct Case {
        const char* what;
        float x, y, vx, vy;
        float expectedVx, expectedVy;
    };
    // The ball arrives at speed 5 in each row, (4, 3) included, and leaves at 5.333. In the second
    // row that speed is split 0.6 to 0.8, giving 3.1998 and 4.2664; in the last, the upward part
    // is 0.3 of the sideways part.
    const Case cases[] = {
        {"straight down onto the centre", 0.0f, 1.5f, 0.0f, -5.0f, 0.0f, 5.333f},
        {"straight down, half a unit right", 0.5f, 1.5f, 0.0f, -5.0f, 3.1998f, 4.2664f},
        {"flat from the left onto the left end: 0.3 rule upwards", -1.0f, 1.55f, -4.0f, -3.0f, -5.0938f, 1.5793f},
        {"flat from below onto the right end: 0.3 rule downwards", 1.0f, 0.45f, 4.0f, 3.0f, 5.0938f, -1.5793f},
        {"into the left side: a level direction counts as upwards", -1.3f, 1.0f, 5.0f, 0.0f, -5.1081f, 1.5324f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ball* ball = PlaceBall(c.x, c.y, c.vx, c.vy);
        ball->Update(0.05f);
        // On contact the ball gives up its step and changes velocity alone.
        EXPECT_FLOAT_EQ(ball->x, c.x) << "the ball stays where it was";
        EXPECT_NEAR(ball->vx, c.expectedVx, 1e-3);
        EXPECT_NEAR(ball->vy, c.expectedVy, 1e-3);
        EXPECT_NEAR(std::hypot(ball->vx, ball->vy), 5.333f, 1e-4);
        // Removing the pointer from the list does not free the ball, hence the delete. Left in
        // place, it could get in the way of the next row's ball.
        game.entities.list.remove(ball);
        delete ball;
    }
}

TEST_F(PaddleTest, CaughtBonusItemGivesEightPointsAndGoesAtTheNextUpdate)
{
    // One step of 0.16 from the paddle's top face.
    Extra* extra = MakeExtra(0.0f, -16.0f);
    // The item falls 16 × 0.01 = 0.16 in the update below, just more than the gap of 0.15; the 0.1
    // makes room for its lower half.
    extra->SetPosition(0.0f, paddle->y + paddle->collisionModel.maxY + 0.1f + 0.15f, 0.0f);
    game.entities.Add(extra, false);
    extra->Update(0.01f);
    EXPECT_TRUE(extra->dead);
    EXPECT_EQ(game.score, 8);
    // A zero time step clears out the dead item without moving anything, and the score must not
    // rise a second time.
    game.Update(0.0f);
    EXPECT_EQ(Count([](const Entity* e) { return dynamic_cast<const Extra*>(e) != nullptr; }), 0);
    EXPECT_EQ(game.score, 8);
}

TEST_F(PaddleTest, PaddleRunningIntoABonusItemOnlyStops)
{
    Extra* extra = MakeExtra(0.0f, 0.0f);
    extra->SetPosition(paddle->collisionModel.maxX + 0.5f, 1.0f, 0.0f);
    game.entities.Add(extra, false);
    // The item is half a unit from the paddle's end, so this step runs into it and is refused like
    // a step into a wall. A catch needs the item's own movement.
    Mouse(1.0f);
    EXPECT_FLOAT_EQ(paddle->x, 0.0f);
    EXPECT_FALSE(extra->dead);
    EXPECT_EQ(game.score, 0);
}

TEST_F(PaddleTest, LooseZoneTakesBallsAndBonusItemsOnContact)
{
    Ball* ball = PlaceBall(-5.0f, -3.5f, 0.0f, -3.0f);
    Extra* extra = MakeExtra(0.0f, -3.0f);
    Place(extra, 5.0f, -3.65f);
    // Each is updated directly, because game.Update would also take the dead ones off the list
    // before they are checked. The ball's step would lead from -3.5 to -3.8, but it is not taken.
    ball->Update(0.1f);
    extra->Update(0.1f);
    EXPECT_TRUE(ball->dead) << "its next box only touches the zone";
    EXPECT_TRUE(extra->dead);
    EXPECT_FLOAT_EQ(ball->y, -3.5f);
    EXPECT_EQ(game.balls, 5) << "a loss does not touch the reserve";
}

TEST_F(PaddleTest, InTheTwoPaddleLayoutOnlyTheLowerPaddleLaunches)
{
    game.level = 3;
    game.Init();
    Mouse(1.0f, true);
    std::vector<const Paddle*> paddles;
    // The paddles are gathered anew after Init, since the fixture's pointer was set for the
    // earlier frame.
    for (const Entity* entity : game.entities.list) {
        if (const Paddle* p = dynamic_cast<const Paddle*>(entity)) {
            paddles.push_back(p);
        }
    }
    ASSERT_EQ(paddles.size(), 2u);
    EXPECT_FLOAT_EQ(paddles[0]->x, 1.0f);
    EXPECT_FLOAT_EQ(paddles[1]->x, 1.0f);
    EXPECT_EQ(Count(IsBall), 1);
    // The launch height is the one seen for the single paddle, which tells the lower paddle's ball
    // from one of the upper paddle's.
    EXPECT_FLOAT_EQ(game.entities.list.front()->y, 2.0f);
    EXPECT_EQ(game.balls, 4);
}

} // namespace
