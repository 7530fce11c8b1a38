// One game in play as both programs drive it: the moments a ball is lost, a
// level starts, the game ends and the player switches the sound; the hint to
// launch a ball; a pause that holds back updates and the mouse, and holds that
// dialogs and the table put on the game and its sound; a new game that starts
// exactly as the first, and is asked for twice while a game is in progress; each
// game counted once in the high-score table, shown under the banner.

#include "PlaySession.h"
#include "Game.h"
#include "HighScoreTable.h"
#include "Hud.h"
#include "PlayerSettings.h"
#include "SoundPlayer.h"
#include "WorldFixture.h"

#include <GL/glew.h>
#include <boost/filesystem.hpp>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Tests count in these steps. Twenty-five of them make 2.5 s, enough to outlast a level's banner
// of about 2 s.
constexpr float Step = 0.1f; // seconds, a slow frame
// Heading into the loose zone below y = -4: dead after two steps.
constexpr float FallingBallY = -3.2f;
// One step moves the ball by -5 * 0.1 = -0.5, so from -3.2 it reaches -3.7 and then -4.2, which is
// past -4 in the second step. Changing Step, the height or this speed moves the update in which
// the ball dies, and the update counts in the tables below depend on it.
constexpr float FallingSpeed = -5.0f; // world units per second

// The session of a test: sound on a device that plays nowhere, the table in a
// file of its own that goes with the test.
class SessionOwner {
protected:
    // The random part of the name keeps tests that run side by side from sharing a table, and each
    // test starts with an empty one.
    explicit SessionOwner(FrontEnd frontEnd, PlayerSettings settings = PlayerSettings())
        : tableFile(
              (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("lagunar-table-%%%%-%%%%.txt"))
                  .string())
    {
        // Set before the session is made, because OpenAL Soft reads this variable when it starts
        // up. The final 1 overrides a value already in the environment.
        setenv("ALSOFT_DRIVERS", "null", 1);
        session = std::make_unique<PlaySession>(settings, std::move(frontEnd), tableFile);
    }

    ~SessionOwner()
    {
        // The session goes before its files do, so nothing it still does with the table on its way
        // out can bring a removed file back.
        session.reset();
        // With an error code the removals do not throw. An exception leaving a destructor would
        // end the whole test program, and the lock file may well not exist.
        boost::system::error_code ignored;
        boost::filesystem::remove(tableFile, ignored);
        boost::filesystem::remove(tableFile + ".lock", ignored);
    }

    // Kept for the fixture's whole life, since a test may build a second session on the same file,
    // as the slow play test does.
    std::string tableFile;
    // The scene helpers are bound to the game of the session made in the constructor. A test that
    // puts another session in here must from then on go through the session and leave game,
    // PlaceBall and Count alone.
    std::unique_ptr<PlaySession> session;
};

// The order of the bases matters: they are built from left to right, and SceneBuilder takes the
// game out of the session that SessionOwner has just made. They go in reverse, so the session is
// gone before GLTest is taken down.
class PlaySessionTest : public GLTest, protected SessionOwner, public SceneBuilder {
protected:
    explicit PlaySessionTest(FrontEnd frontEnd = FrontEnd(), PlayerSettings settings = PlayerSettings())
        : SessionOwner(std::move(frontEnd), settings), SceneBuilder(session->GetGame())
    {
    }

    std::string Banner() const { return session->OverlayText().banner; }

    // The ball in play lost and the reserve empty: the game is lost two ticks on.
    void LoseTheGame()
    {
        // Another ball still in play would keep the game going however many fall, so those already
        // there are killed before the falling one is placed.
        for (Entity* entity : game.entities.Filter(IsBall)) {
            game.entities.Kill(entity);
        }
        game.balls = 0;
        PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
        // The ball dies in the second tick and the game is over only in the third, so two ticks
        // would not be enough. The session must not be paused or held here, or the ticks would
        // move nothing.
        for (int tick = 0; tick < 3; ++tick) {
            session->Tick(Step);
        }
        // A failed ASSERT leaves only this helper; the test that called it goes on with its next
        // line.
        ASSERT_TRUE(game.IsGameOver());
    }

    // Sends a press of the left button through the session, the way a front end would, so a pause
    // holds it back. While the game awaits a launch it puts a ball in play.
    void Click()
    {
        MouseState mouse;
        mouse.leftButton = true;
        session->ProcessMouse(mouse);
    }
};

// A row is played in a fixed order: a new game, the level's banner run out, setUp, the updates,
// and then the comparison. The functions read the game when they are called, not when the table is
// built.
struct MomentCase {
    const char* what;
    std::function<void()> setUp; // on a level whose banner has run out
    int updates;                 // of Step seconds
    const char* banner;
    bool gameOver;
};

// The rows around the last ball pin down the order of events: a lost ball is announced in the
// update it dies if a ball is left in play or in reserve, while for the last one nothing shows
// until the next update says the game is over.
TEST_F(PlaySessionTest, MomentsOfPlayShowAsBanners)
{
    const MomentCase cases[] = {
        {"a ball lost while another is in play",
         [this] {
             game.balls = 0;
             PlaceBall(-8.0f, 2.0f, 0.0f, 0.0f);
             PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
         },
         2, "Ball lost", false},
        {"a ball lost with one in reserve",
         [this] {
             game.balls = 1;
             PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
         },
         2, "Ball lost", false},
        {"the last ball lost, the update it dies",
         [this] {
             // With no reserve and no other ball, the second update kills the ball but announces
             // nothing, and IsGameOver is still false at that point.
             game.balls = 0;
             PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
         },
         2, "", false},
        {"the last ball lost, one update later",
         [this] {
             // The same start as the row before with one update more, and that one ends the game.
             game.balls = 0;
             PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
         },
         3, "Game over", true},
        {"the level cleared",
         [this] {
             // Once no block or extra is left alive, a single update takes the game to level 1,
             // and the banner expected is the one of that new level. The paddle and the rest of
             // the field are left as they are.
             for (Entity* entity : game.entities.list) {
                 if (IsBlockOrExtra(entity)) {
                     game.entities.Kill(entity);
                 }
             }
         },
         1, "Level 1", false},
        {"the player mutes the sound", [this] { session->SetMuted(true); }, 1, "Sound off", false},
        {"the player turns the sound on", [this] { session->SetMuted(false); }, 1, "Sound on", false},
    };
    // All rows play in the same session and in this order, so the row that turns the sound on
    // finds it muted by the row before.
    for (const MomentCase& row : cases) {
        SCOPED_TRACE(row.what);
        session->StartNewGame();
        EXPECT_EQ(Banner(), "Level 0");
        // The level's banner runs out.
        session->Tick(2.5f);
        // The 2.5 s just passed exceed the banner's 2 s. Were the old text still showing, a row
        // could pass or fail on what the new game announced rather than on its own moment.
        ASSERT_EQ(Banner(), "");
        row.setUp();
        for (int update = 0; update < row.updates; ++update) {
            session->Tick(Step);
        }
        EXPECT_EQ(Banner(), row.banner);
        EXPECT_EQ(game.IsGameOver(), row.gameOver);
    }
}

// Unlike in the table of moments, setUp runs here while the level's banner is still up, so rows
// with few updates expect to find Level 0 above their hint.
struct HintCase {
    const char* what;
    std::function<void()> setUp; // on a new game, whose level banner shows
    int updates;                 // of Step seconds
    const char* banner;
    const char* hint;
};

// A dead ball stays in the list for one more update. After two updates the ball is lost yet no
// hint shows, and after the third it is gone and the player is asked to launch again. In the
// second row 25 updates of 0.1 s take the banner away while the hint stays.
TEST_F(PlaySessionTest, HintSaysHowToGoOn)
{
    const auto click = [this] { Click(); };
    const HintCase cases[] = {
        {"a new game", [] {}, 0, "Level 0", "Click to launch a ball"},
        {"the level's banner run out", [] {}, 25, "", "Click to launch a ball"},
        {"a ball launched", click, 1, "Level 0", ""},
        {"a ball from a launcher block in play", [this] { PlaceBall(-8.0f, 2.0f, 0.0f, 0.0f); }, 1, "Level 0", ""},
        {"the ball lost with balls in reserve", [this] { PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed); }, 2,
         "Ball lost", ""},
        {"the lost ball gone from the list", [this] { PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed); }, 3,
         "Ball lost", "Click to launch a ball"},
        {"the last ball lost",
         [this] {
             game.balls = 0;
             PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
         },
         3, "Game over", "Press N for a new game"},
        {"paused before the launch", [this] { session->SetPaused(true); }, 0, "Paused", "Press P to play on"},
        {"N pressed in a game with points",
         [this] {
             // Points are what make the request ask first; with a score of 0 the same call would
             // start the new game at once.
             game.score = 3;
             session->RequestNewGame();
         },
         0, "Level 0", "Press N again for a new game"},
    };
    for (const HintCase& row : cases) {
        SCOPED_TRACE(row.what);
        // Also clears what the row before left behind, such as a lost game, a pause or an
        // unanswered question. Rows with 0 updates look at the overlay straight after their setUp.
        session->StartNewGame();
        row.setUp();
        for (int update = 0; update < row.updates; ++update) {
            session->Tick(Step);
        }
        const HudText text = session->OverlayText();
        EXPECT_EQ(text.banner, row.banner);
        EXPECT_EQ(text.hint, row.hint);
    }
}

// Asks HudTextOf directly, without the session's overlay, so that only the style differs between
// the calls. The default style names N as the key and gives three status lines.
TEST_F(PlaySessionTest, FrontEndNamesItsOwnNewGameKeyAndMayLeaveOutTheStatus)
{
    HudStyle qt;
    qt.statusLines = false;
    qt.newGameKey = "Ctrl+N";
    game.NewGame();
    EXPECT_TRUE(HudTextOf(game, qt).status.empty());
    EXPECT_EQ(HudTextOf(game, qt).hint, "Click to launch a ball");
    game.balls = 0;
    // One update is enough here because no ball is in the list: with the reserve empty the game is
    // over at once, with no falling ball to wait for.
    game.Update(Step);
    ASSERT_TRUE(game.IsGameOver());
    EXPECT_EQ(HudTextOf(game, qt).hint, "Press Ctrl+N for a new game");
    EXPECT_EQ(HudTextOf(game).status.size(), 3u);
}

// The score and the lost and paused flags are set up before the first request. The expected result
// belongs to the last request made, which is the second one where secondsBetween is not negative.
struct NewGameCase {
    const char* what;
    int score;
    bool lost;
    bool paused;
    float secondsBetween; // -1: a single request
    bool started;
};

// A request starts a new game at once if the running one has no points or is lost. Otherwise it
// puts a question that a second request must answer in time; the rows place the limit between
// about 2.5 and 3.5 s.
TEST_F(PlaySessionTest, NewGameInProgressIsAskedForTwice)
{
    const NewGameCase cases[] = {
        {"no points yet: at once", 0, false, false, -1.0f, true},
        {"with points: the first request only asks", 7, false, false, -1.0f, false},
        {"with points: a second request in time", 7, false, false, 2.5f, true},
        {"with points: a second request too late asks again", 7, false, false, 3.5f, false},
        {"paused, a second request in time", 7, false, true, 2.5f, true},
        {"paused, the question runs out all the same", 7, false, true, 3.5f, false},
        {"a lost game: at once", 7, true, false, -1.0f, true},
    };
    for (const NewGameCase& row : cases) {
        SCOPED_TRACE(row.what);
        session->StartNewGame();
        Click();
        game.score = row.score;
        if (row.lost) {
            // Sets the reserve to 0 and leaves the score alone, so the row still has its 7 points
            // when the request comes.
            LoseTheGame();
        }
        // Comes after the launch and the loss, since a paused session would take neither the click
        // nor the ticks they need.
        session->SetPaused(row.paused);
        // Read only now because losing the game changes the reserve. A request that merely asks
        // must leave this number as it is.
        const int ballsBefore = game.balls;

        bool started = session->RequestNewGame();
        if (row.secondsBetween >= 0.0f) {
            EXPECT_FALSE(started);
            // Slow frames, as the front ends' updates would come.
            for (float passed = 0.0f; passed < row.secondsBetween; passed += Step) {
                // These ticks run for paused rows too. They move nothing in the game, but the time
                // left for the question still goes by, so a pause does not stretch it.
                session->Tick(Step);
            }
            started = session->RequestNewGame();
        }
        EXPECT_EQ(started, row.started);
        EXPECT_EQ(game.score, row.started ? 0 : row.score);
        EXPECT_EQ(game.balls, row.started ? Game::StartingBalls : ballsBefore);
        // The question shows exactly when no game was started. A second request that comes too
        // late counts as a first one and puts the question anew, so the hint is there again after
        // 3.5 s.
        EXPECT_EQ(session->OverlayText().hint == "Press N again for a new game", !row.started);
    }
}

// Each pair of times brackets a limit by a tenth of a second either way: 2 s for a level, 1.5 s
// for a lost ball and 1 s for the sound. Needs no session, as the clock is moved by hand.
TEST(MomentClockTest, BannersOfMomentsLastTheirTime)
{
    const struct {
        Moment moment;
        float stillShownAfter; // seconds
        float goneAfter;       // seconds
    } cases[] = {{Moment::LevelStarted, 1.9f, 2.1f},
                 {Moment::BallLost, 1.4f, 1.6f},
                 {Moment::SoundOff, 0.9f, 1.1f},
                 {Moment::SoundOn, 0.9f, 1.1f}};
    for (const auto& row : cases) {
        MomentClock clock;
        clock.Announce(row.moment);
        clock.Advance(row.stillShownAfter);
        EXPECT_EQ(clock.Current(), row.moment);
        // Advance adds to the time already passed, so only the difference is given: 1.9 and then
        // 0.2 make the 2.1 s of the first row.
        clock.Advance(row.goneAfter - row.stillShownAfter);
        EXPECT_EQ(clock.Current(), Moment::None);
    }
}

TEST_F(PlaySessionTest, PauseHoldsBackUpdatesAndTheMouseAndResumesWithOneStep)
{
    // Placed high and moving straight up at 2 units a second, so it climbs 0.2 in each step and
    // its height shows exactly how many steps the game has taken.
    Ball* ball = PlaceBall(0.0f, 5.0f, 0.0f, 2.0f);
    Paddle* paddle = nullptr;
    for (Entity* entity : game.entities.list) {
        // Keeps the first paddle found and passes over the rest of the list. The pointer stays
        // null if there is none, which the ASSERT below catches before it is used.
        paddle = paddle != nullptr ? paddle : dynamic_cast<Paddle*>(entity);
    }
    ASSERT_NE(paddle, nullptr);
    // One step before the readings, so that they come from a game already in motion.
    session->Tick(Step);
    const float ballY = ball->y;
    const float paddleX = paddle->x;

    session->TogglePause();
    EXPECT_EQ(Banner(), "Paused");
    EXPECT_EQ(session->OverlayText().hint, "Press P to play on");
    EXPECT_TRUE(session->Sound().IsPaused());
    // Thirty ticks are 3 s, longer than the level's banner lasts. That Level 0 shows again after
    // the pause proves that the banner's clock stood still too.
    for (int update = 0; update < 30; ++update) {
        session->Tick(Step);
    }
    MouseState mouse;
    mouse.dx = 2.0f;
    mouse.leftButton = true;
    session->ProcessMouse(mouse);
    EXPECT_FLOAT_EQ(ball->y, ballY);
    EXPECT_FLOAT_EQ(paddle->x, paddleX);
    EXPECT_EQ(Count(IsBall), 1);
    EXPECT_EQ(Banner(), "Paused") << "the level's banner is held too, not run out";

    session->TogglePause();
    EXPECT_FALSE(session->Sound().IsPaused());
    EXPECT_EQ(Banner(), "Level 0");
    session->Tick(Step);
    EXPECT_FLOAT_EQ(ball->y, ballY + 2.0f * Step) << "one normal step, not the paused time";
    // The very same mouse state that did nothing during the pause now moves the paddle by its full
    // 2 units, so the movement was dropped while paused and not saved up: the paddle ends 2 units
    // on, not 4.
    session->ProcessMouse(mouse);
    EXPECT_FLOAT_EQ(paddle->x, paddleX + 2.0f);
}

TEST_F(PlaySessionTest, NewGameStartsAsTheFirstGameDid)
{
    // Taken from the game the session began by itself, which is the first game the new one is
    // measured against.
    const std::size_t entitiesAtStart = game.entities.list.size();
    // The old game: lost, with a ball, effects, points and a pause.
    PlaceBall(-8.0f, 2.0f, 0.0f, 0.0f);
    // Handed over to the game, which has to get rid of it; the test keeps no pointer to it.
    game.particleSystems.push_back(new SparksParticle({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f));
    game.score = 42;
    game.level = 3;
    game.balls = 0;
    session->SetPaused(true);

    session->StartNewGame();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.balls, 5);
    EXPECT_EQ(game.level, 0);
    EXPECT_FALSE(game.IsGameOver());
    EXPECT_FALSE(game.IsPaused());
    EXPECT_TRUE(game.particleSystems.empty());
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_EQ(game.entities.list.size(), entitiesAtStart);
    // The queue must be emptied along with the list, or it would still name entities of the old
    // game.
    EXPECT_TRUE(game.entities.removalQueue.empty());
    EXPECT_FALSE(session->Sound().IsPaused());
    const HudText text = session->OverlayText();
    EXPECT_EQ(text.status, (std::vector<std::string>{"Score 0", "Balls 5", "Level 0"}));
    EXPECT_EQ(text.banner, "Level 0");
}

// Builds the overlay's text straight from a table and a game. A score's time loses its seconds and
// zone in the shown line, and lines are numbered from 1 while the mark counts from 0.
TEST_F(PlaySessionTest, HighScoreTableShowsBelowTheBannerWithTheNewGameMarked)
{
    HighScoreTable table;
    table.Insert({30, 2, "2026-12-14T09:05:00Z", "Bea"});
    table.Insert({20, 0, "2026-12-15T18:21:47Z", "Ann"});

    // Asked for in play: its own banner, and no news.
    const ShownHighScores asked{table, std::nullopt};
    HudNews news;
    // The news only points to the scores, so they must live as long as the calls that read them.
    news.scores = &asked;
    HudText text = HudTextOf(game, {}, news);
    // With the table open and the game neither lost nor paused, the table supplies both the banner
    // and the hint, in place of the level's name and the call to launch a ball.
    EXPECT_EQ(text.banner, "High scores");
    EXPECT_EQ(text.hint, "Press H to play on");
    EXPECT_EQ(text.news, "");
    EXPECT_EQ(text.table, (std::vector<std::string>{"1.  30   Level 2   Bea   2026-12-14 09:05",
                                                    "2.  20   Level 0   Ann   2026-12-15 18:21"}));
    EXPECT_EQ(text.marked, std::nullopt);

    game.balls = 0;
    game.Update(Step);
    ASSERT_TRUE(game.IsGameOver());
    const ShownHighScores entered{table, 1};
    // The entry marked is number 1, which is Ann's, the second line. An entry to mark is what
    // brings the news line, and the lost game keeps its own banner and hint above the table.
    news.scores = &entered;
    text = HudTextOf(game, {}, news);
    EXPECT_EQ(text.banner, "Game over");
    EXPECT_EQ(text.hint, "Press N for a new game");
    EXPECT_EQ(text.news, "New high score!");
    EXPECT_EQ(text.marked, 1u);
    EXPECT_EQ(text.table.size(), 2u);

    // Not shown: the overlay as without a table.
    text = HudTextOf(game);
    EXPECT_TRUE(text.table.empty());
    EXPECT_EQ(text.news, "");
}

// A Hold pauses the game and its sound for as long as it lives and then gives back the pause it
// found. Both starting states are tried, because a hold that always resumed or always stayed
// paused would pass one of them.
TEST_F(PlaySessionTest, HoldsStopTheGameAndItsSoundAndGiveBackThePauseTheyFound)
{
    for (const bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "paused by the player" : "in play");
        session->StartNewGame();
        session->SetPaused(pausedBefore);
        {
            const PlaySession::Hold dialog(*session);
            EXPECT_TRUE(session->IsPaused());
            EXPECT_TRUE(session->Sound().IsPaused());
            {
                // A box over a box: only the last one to go gives the pause back.
                const PlaySession::Hold inner(*session);
            }
            // The inner hold is gone but the outer one still lives, so its end must not have
            // resumed the game.
            EXPECT_TRUE(session->IsPaused());
            // The key has no effect while a hold lives, and it is not saved for later either: the
            // checks after the block expect the pause as it was before, in both rounds.
            session->TogglePause();
            EXPECT_TRUE(session->IsPaused()) << "the player's pause waits for the dialog";
            // A tick brings the sound in line with the game, so it must take the hold into account
            // and not only the player's own pause.
            session->Tick(Step);
            EXPECT_TRUE(session->Sound().IsPaused()) << "a tick keeps the sound with the game";
        }
        EXPECT_EQ(session->IsPaused(), pausedBefore);
        EXPECT_EQ(session->Sound().IsPaused(), pausedBefore);
    }
}

// Showing the table holds a game in play as a dialog would. A lost game brings the table up by
// itself, even without points, and is never paused by it.
TEST_F(PlaySessionTest, TheTableHoldsAGameInPlayUntilItIsHiddenButNotALostOne)
{
    session->ToggleTable();
    EXPECT_EQ(Banner(), "High scores");
    EXPECT_TRUE(session->IsPaused());
    EXPECT_TRUE(session->Sound().IsPaused());
    // Pressed while the table is up, P is dropped and not remembered: after the table is hidden
    // the game must be running.
    session->TogglePause();
    EXPECT_TRUE(session->IsPaused()) << "P does not end the table's pause";
    session->ToggleTable();
    EXPECT_FALSE(session->IsTableShown());
    EXPECT_FALSE(session->IsPaused());

    // Done only with the table hidden again, since a held game would not move the ball to its
    // death.
    LoseTheGame();
    EXPECT_TRUE(session->IsTableShown()) << "a lost game shows the table under its banner";
    EXPECT_EQ(Banner(), "Game over");
    session->ToggleTable();
    EXPECT_FALSE(session->IsTableShown());
    session->ToggleTable();
    EXPECT_TRUE(session->IsTableShown());
    EXPECT_FALSE(session->IsPaused()) << "a lost game has nothing to hold";
    session->StartNewGame();
    EXPECT_FALSE(session->IsTableShown());
}

// A game with points may be lost, given up or left, and more than one of these can happen to it,
// yet it must enter the table a single time. Rows share the session and its table, so only the
// growth during a row is compared.
TEST_F(PlaySessionTest, EachGameCountsOnceWhetherLostGivenUpOrLeft)
{
    const struct {
        const char* what;
        std::function<void()> end; // of a game with points
        size_t entries;            // that it adds to the table
    } cases[] = {
        {"lost", [this] { LoseTheGame(); }, 1},
        {"lost, then a new game",
         [this] {
             LoseTheGame();
             session->StartNewGame();
         },
         1},
        {"lost, then the program ends",
         [this] {
             LoseTheGame();
             session->EndGame();
         },
         1},
        {"given up with the key pressed twice",
         [this] {
             // The first press only asks, because the game has 7 points. The second follows
             // without a tick in between and gives the game up, and that is what adds its entry.
             EXPECT_FALSE(session->RequestNewGame());
             EXPECT_TRUE(session->RequestNewGame());
         },
         1},
        {"the key pressed once only", [this] { session->RequestNewGame(); }, 0},
        {"left twice",
         [this] {
             session->EndGame();
             session->EndGame();
         },
         1},
        {"given up, and the next game lost",
         [this] {
             // Two games count here: starting the new one gives up the game with 7 points, and the
             // next is lost with 4, which makes two entries.
             session->StartNewGame();
             game.score = 4;
             LoseTheGame();
         },
         2},
    };
    // There is a table only if the settings ask for high scores; the rows follow this pointer
    // without checking it again.
    ASSERT_NE(session->Table(), nullptr);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A game without points never enters, so the last row's game leaves nothing.
        game.score = 0;
        session->StartNewGame();
        // Measured after the new game has begun, so that anything the old one adds as it is given
        // up falls outside the row.
        const size_t before = session->Table()->Entries().size();
        game.score = 7;
        row.end();
        EXPECT_EQ(session->Table()->Entries().size() - before, row.entries);
    }
}

// What a front end that asks for names was told, in order.
struct Told {
    std::vector<std::string> lines;
    // Has to point to the session before a name is asked for, as the answer looks through it to
    // see whether the game and its sound are held.
    const PlaySession* session = nullptr;
};
// Stands outside the fixture because the front end is made before the session and the fixture's
// own members exist. Its functions capture nothing and reach the record through this variable.
Told told;

FrontEnd AskingFrontEnd()
{
    // Starts each test with an empty record and no session from the test before.
    told = Told();
    FrontEnd frontEnd;
    frontEnd.tableInOverlay = false;
    frontEnd.gameLost = [] { told.lines.push_back("lost"); };
    frontEnd.askName = [](const std::string& offered) {
        // Writes down the state at the very moment of the question, which the test could not see
        // afterwards: the hold is over by the time the call returns.
        told.lines.push_back("name for " + offered + (told.session->IsPaused() ? ", held" : ", in play") +
                             (told.session->Sound().IsPaused() ? ", silent" : ", playing"));
        // The tab is there to be taken out: the table must end up with ZoeZ.
        return std::optional<std::string>("Zoe\tZ");
    };
    return frontEnd;
}

class AskingSessionTest : public PlaySessionTest {
protected:
    // The front end is built first and passed to the base, and only in the body is there a session
    // to point to. This works as long as the session asks for no name while it is being
    // constructed.
    AskingSessionTest() : PlaySessionTest(AskingFrontEnd()) { told.session = session.get(); }
};

// Three games show the rules in turn: the first is told as lost and then asked for, the second has
// no points and is only told, and the third is left with points and asked for without being lost.
TEST_F(AskingSessionTest, TheLostGameIsToldOnceThenTheNameIsAskedWithTheGameHeld)
{
    Click();
    game.score = 12;
    LoseTheGame();
    const std::string login = CleanName(LoginName());
    // The order matters as well as the text: the loss is told first. With no name given yet, the
    // login name, cleaned up, is the one offered.
    EXPECT_EQ(told.lines, (std::vector<std::string>{"lost", "name for " + login + ", held, silent"}));
    EXPECT_FALSE(session->IsPaused()) << "the hold gives the game back as it found it";
    EXPECT_EQ(session->Table()->Entries().at(0).name, "ZoeZ");
    EXPECT_FALSE(session->IsTableShown()) << "this front end shows the table itself";

    // Counted already: a new game asks nothing; a game without points is told but not asked for.
    session->StartNewGame();
    // The new game has a score of 0, so its loss adds just one line to the two already recorded.
    LoseTheGame();
    EXPECT_EQ(told.lines.size(), 3u);
    EXPECT_EQ(told.lines.back(), "lost");

    // The name given last is offered next.
    session->StartNewGame();
    game.score = 13;
    session->EndGame();
    EXPECT_EQ(told.lines.back(), "name for ZoeZ, held, silent");
}

TEST_F(PlaySessionTest, MutingNeedsSoundWantedAndIsTold)
{
    EXPECT_TRUE(session->CanMute());
    session->SetMuted(true);
    EXPECT_TRUE(session->IsMuted());
    EXPECT_EQ(Banner(), "Sound off");

    PlayerSettings silent;
    silent.sound = false;
    // This session is given no table file, and with the high scores off it needs none.
    silent.highScores = false;
    PlaySession quiet(silent, FrontEnd());
    EXPECT_FALSE(quiet.CanMute());
    // Runs out the level's banner first, so that an empty banner afterwards means the attempt to
    // mute announced nothing.
    quiet.Tick(2.5f);
    quiet.SetMuted(true);
    EXPECT_FALSE(quiet.IsMuted());
    EXPECT_EQ(quiet.OverlayText().banner, "") << "nothing to tell when nothing changed";
}

// Holding a key only sets a direction; the paddle moves in the next tick. At the default speed
// that is 1.7 units in 0.1 s, or 17 a second. Both keys together cancel out, and a pause leaves
// the paddle where it is.
TEST_F(PlaySessionTest, PaddleKeysMoveThePaddleAsTheMouseWouldAndSpaceLaunches)
{
    Paddle* paddle = nullptr;
    for (Entity* entity : game.entities.list) {
        paddle = paddle != nullptr ? paddle : dynamic_cast<Paddle*>(entity);
    }
    ASSERT_NE(paddle, nullptr);
    const float start = paddle->x;
    const struct {
        const char* what;
        bool left;
        bool right;
        bool paused;
        float moved; // world units in one tick of Step
    } cases[] = {
        {"left held", true, false, false, -1.7f},
        {"right held", false, true, false, 1.7f},
        {"both held", true, true, false, 0.0f},
        {"none held", false, false, false, 0.0f},
        {"left held while paused", true, false, true, 0.0f},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Every row begins at the same place, so movements do not add up and no row can run into a
        // wall.
        paddle->x = start;
        session->SetPaused(row.paused);
        session->HoldPaddleKeys(row.left, row.right);
        session->Tick(Step);
        EXPECT_NEAR(paddle->x - start, row.moved, 1e-4f);
        session->SetPaused(false);
    }
    // Keys stay held until told otherwise, so they are released here before the gamepad is tried
    // by itself.
    session->HoldPaddleKeys(false, false);
    // A gamepad's half tilt goes at half the speed; with a key held too, no faster than the key.
    paddle->x = start;
    session->SteerPaddle(0.5f);
    session->Tick(Step);
    EXPECT_NEAR(paddle->x - start, 0.85f, 1e-4f);
    // The tilt of 0.5 is still on. Key and tilt together count as 1 and not 1.5, so the tick adds
    // 1.7 to the 0.85 from before and gives 2.55; without the limit it would be 3.4.
    session->HoldPaddleKeys(false, true);
    session->Tick(Step);
    EXPECT_NEAR(paddle->x - start, 2.55f, 1e-4f);
    session->HoldPaddleKeys(false, false);
    // The tilt lasts until it is changed, just like the keys, and would slow the way to the wall.
    session->SteerPaddle(0.0f);
    // Held long enough, the paddle stops at the wall as it does under the mouse.
    session->HoldPaddleKeys(true, false);
    // Thirty ticks at 1.7 would carry the paddle 51 units, far more than it has room for, so it is
    // certain to be at the wall afterwards.
    for (int tick = 0; tick < 30; ++tick) {
        session->Tick(Step);
    }
    const float atTheWall = paddle->x;
    session->Tick(Step);
    EXPECT_FLOAT_EQ(paddle->x, atTheWall);
    EXPECT_GT(atTheWall, -10.0f);
    session->HoldPaddleKeys(false, false);

    // None of the steering above may have launched a ball, or the launch below would prove
    // nothing.
    ASSERT_TRUE(game.AwaitsLaunch());
    EXPECT_EQ(session->OverlayText().news, "") << "the keys are named only where the front end has a key for them";
    session->Launch();
    EXPECT_FALSE(game.AwaitsLaunch());
    EXPECT_EQ(Count(IsBall), 1);
}

// A panel brings its own banner, hint and lines, and the overlay shows its lines where the high
// scores would go. The same call with the same panel hides it, and P cannot end the hold in the
// meantime.
TEST_F(PlaySessionTest, APanelShowsOverTheGameAndHoldsItUntilHidden)
{
    const HudPanel keys{"Keys", "Press F1 to play on", {"P   pause", "M   sound"}, std::nullopt};
    session->TogglePanel(keys);
    EXPECT_TRUE(session->IsPanelShown());
    EXPECT_TRUE(session->IsPaused());
    const HudText text = session->OverlayText();
    EXPECT_EQ(text.banner, "Keys");
    EXPECT_EQ(text.hint, "Press F1 to play on");
    EXPECT_EQ(text.table, keys.lines);
    session->TogglePause();
    EXPECT_TRUE(session->IsPaused());
    session->TogglePanel(keys);
    EXPECT_FALSE(session->IsPanelShown());
    EXPECT_FALSE(session->IsPaused());
}

FrontEnd WithKeysKey()
{
    FrontEnd frontEnd;
    frontEnd.hudStyle.keysKey = "F1";
    return frontEnd;
}

class KeysKeySessionTest : public PlaySessionTest {
protected:
    KeysKeySessionTest() : PlaySessionTest(WithKeysKey()) {}
};

// The line about the keys belongs to the session and not to a single game: the first launch ends
// it for good, even when a later game awaits its launch again. A pause only covers it for a while.
TEST_F(KeysKeySessionTest, UntilTheFirstLaunchOfTheRunTheOverlayNamesTheKeysKey)
{
    EXPECT_EQ(session->OverlayText().news, "Press F1 for the keys");
    session->SetPaused(true);
    EXPECT_EQ(session->OverlayText().news, "") << "the pause has its own hint";
    session->SetPaused(false);
    Click();
    session->Tick(Step);
    EXPECT_EQ(session->OverlayText().news, "");
    session->StartNewGame();
    ASSERT_TRUE(game.AwaitsLaunch());
    EXPECT_EQ(session->OverlayText().news, "") << "once in a run is enough";
}

// A dialog's hold has to live across the loss of focus and end in the right place, which two
// separate functions cannot arrange. It therefore has a flag of its own, and the test makes the
// hold.
struct FocusCase {
    const char* what;
    std::function<void(PlaySession&)> before; // puts the game where the focus goes
    std::function<void(PlaySession&)> after;  // ends what before began, if anything
    bool heldByDialog;                        // while the focus goes
    bool pausedAfter;
};

// Only a game in play gets a pause from the loss of focus. If something else already stops it,
// nothing is added, so one action by the player, such as a single P or closing the table, is
// enough to play on.
TEST_F(PlaySessionTest, FocusLostPausesOnlyAGameInPlayAndLeavesNothingBehindAHold)
{
    const FocusCase cases[] = {
        {"in play", [](PlaySession&) {}, [](PlaySession&) {}, false, true},
        {"paused by the player, who then plays on", [](PlaySession& s) { s.SetPaused(true); },
         [](PlaySession& s) { s.TogglePause(); }, false, false},
        {"held by a dialog, which then closes", [](PlaySession&) {}, [](PlaySession&) {}, true, false},
        {"held by the table, which is then hidden", [](PlaySession& s) { s.ToggleTable(); },
         [](PlaySession& s) { s.ToggleTable(); }, false, false},
        {"held by the options screen, which is then closed", [](PlaySession& s) { s.ToggleOptions(); },
         [](PlaySession& s) { s.ToggleOptions(); }, false, false},
    };
    for (const FocusCase& focusCase : cases) {
        SCOPED_TRACE(focusCase.what);
        session->StartNewGame();
        focusCase.before(*session);
        {
            // Empty unless the row asks for a dialog. As the block ends the hold goes, before the
            // row's after function runs.
            std::optional<PlaySession::Hold> dialog;
            if (focusCase.heldByDialog) {
                dialog.emplace(*session);
            }
            session->FocusLost();
        }
        focusCase.after(*session);
        // The sound follows the game in a tick, so one is needed before the two are compared.
        session->Tick(Step);
        EXPECT_EQ(session->IsPaused(), focusCase.pausedAfter);
        EXPECT_EQ(session->Sound().IsPaused(), focusCase.pausedAfter);
        EXPECT_EQ(Banner() == "Paused", focusCase.pausedAfter) << Banner();
    }
}

// A lost game has nothing to pause, and a pause taken now must not turn up in the next game
// either.
TEST_F(PlaySessionTest, FocusLostByALostGameLeavesTheNextGameInPlay)
{
    LoseTheGame();
    session->FocusLost();
    EXPECT_FALSE(session->IsPaused());
    EXPECT_EQ(Banner(), "Game over");
    session->StartNewGame();
    EXPECT_TRUE(session->IsInPlay());
}

TEST_F(PlaySessionTest, APauseOnFocusLossWaitsForThePlayerToPlayOn)
{
    session->FocusLost();
    // The focus back is no call at all: ticks go on, the pause stays until P.
    for (int tick = 0; tick < 10; ++tick) {
        session->Tick(Step);
    }
    EXPECT_TRUE(session->IsPaused());
    EXPECT_TRUE(session->Sound().IsPaused());
    session->TogglePause();
    EXPECT_TRUE(session->IsInPlay());
    EXPECT_FALSE(session->Sound().IsPaused());
}

PlayerSettings PlayingOnWithoutFocus()
{
    PlayerSettings settings;
    settings.pauseOnFocusLoss = false;
    return settings;
}

class FocusFreeSessionTest : public PlaySessionTest {
protected:
    FocusFreeSessionTest() : PlaySessionTest(FrontEnd(), PlayingOnWithoutFocus()) {}
};

TEST_F(FocusFreeSessionTest, WithoutPauseOnFocusLossTheGamePlaysOn)
{
    session->FocusLost();
    session->Tick(Step);
    EXPECT_TRUE(session->IsInPlay());
    EXPECT_FALSE(session->Sound().IsPaused());
}

// The overlay puts the word Slow? in front of this text to form the hint. The keys key is set as
// well, so that the tests can see which of the two hints wins.
FrontEnd WithLowDetailWay()
{
    FrontEnd frontEnd;
    frontEnd.hudStyle.keysKey = "F1";
    frontEnd.hudStyle.lowDetailWay = "Press O and choose Detail: Low";
    return frontEnd;
}

class SlowPlaySessionTest : public PlaySessionTest {
protected:
    SlowPlaySessionTest() : PlaySessionTest(WithLowDetailWay()) {}

    // Frames shown at framesPerSecond for seconds, each with a tick of the game
    // by its time, as lagunar's loop goes.
    void ShowFrames(double framesPerSecond, double seconds)
    {
        // Rounded to whole frames, which also sets the real length: 20 a second for 10.05 s gives
        // 201 frames, just past ten seconds.
        const int frames = static_cast<int>(std::lround(framesPerSecond * seconds));
        for (int frame = 0; frame < frames; ++frame) {
            // The game and the count of slow frames get the same length of time, each by its own
            // call, and the tick comes first as in the loop.
            session->Tick(static_cast<float>(1.0 / framesPerSecond));
            session->FrameShown(1.0 / framesPerSecond);
        }
    }

    bool HintShown() const { return session->OverlayText().news == SlowHint; }

    static constexpr const char* SlowHint = "Slow? Press O and choose Detail: Low";
};

struct FrameSpan {
    double framesPerSecond;
    double seconds; // of wall-clock time
};

struct SlowPlayCase {
    const char* what;
    PlayerSettings settings;
    std::vector<FrameSpan> spans;
    bool hinted;
};

// A name that matches no choice leaves the defaults untouched and reports nothing, so the names in
// the tables must be spelled as in DetailChoices.
PlayerSettings AtDetail(const char* name)
{
    PlayerSettings settings;
    for (size_t choice = 0; choice < DetailChoiceCount; ++choice) {
        if (std::string(DetailChoices[choice].name) == name) {
            ApplyDetailChoice(choice, settings);
        }
    }
    return settings;
}

class SceneryLoadTest : public GLTest {
protected:
    // Opens up the session, which is protected in the owner. The owner is built inside the test
    // and not as a base of the fixture, because the loading it causes has to happen while the
    // output is being captured.
    struct LowDetailSession : SessionOwner {
        LowDetailSession() : SessionOwner(FrontEnd(), AtDetail("Low")) {}
        using SessionOwner::session;
    };
};

// The two searches cannot be confused: the name ending in terrain.obj is not part of the one
// ending in terrain-low.obj, so finding the low model says nothing about the other.
TEST_F(SceneryLoadTest, AGameStartedAtLowLoadsOnlyTheSceneryWithFewerPolygons)
{
    // The loader names every model file it reads, the OBJ file or its cache.
    ::testing::internal::CaptureStdout();
    const LowDetailSession low;
    const std::string loaded = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(low.session->GetGame().HasDetailedScenery());
    for (const char* model : {"Oasis/terrain.obj", "Oasis/trees.obj"}) {
        EXPECT_EQ(loaded.find(model), std::string::npos) << model;
    }
    for (const char* model : {"Oasis/terrain-low.obj", "Oasis/trees-low.obj"}) {
        EXPECT_NE(loaded.find(model), std::string::npos) << model;
    }
}

// Changes a single setting and leaves the others at their defaults. At 90 the result stands in the
// tests for a Custom detail, which gets no hint.
PlayerSettings AtRenderScale(int renderScale)
{
    PlayerSettings settings;
    settings.renderScale = renderScale;
    return settings;
}

// The rows bracket both limits: 29 and 31 frames a second around thirty, and 9.5 and 10.05 s
// around ten. In the last row 12 s are slow in all, but the fast second in the middle starts the
// count again, so neither run of 6 s is enough.
TEST_F(SlowPlaySessionTest, TenSecondsUnderThirtyFramesAtHighDetailBringTheHint)
{
    const SlowPlayCase cases[] = {
        {"High, 20 frames a second for 10 s", AtDetail("High"), {{20.0, 10.05}}, true},
        {"High, 29 frames a second for 10 s", AtDetail("High"), {{29.0, 10.1}}, true},
        {"High, for 9.5 s", AtDetail("High"), {{20.0, 9.5}}, false},
        {"High, 31 frames a second", AtDetail("High"), {{31.0, 12.0}}, false},
        {"Medium", AtDetail("Medium"), {{20.0, 12.0}}, false},
        {"Low", AtDetail("Low"), {{20.0, 12.0}}, false},
        {"Custom", AtRenderScale(90), {{20.0, 12.0}}, false},
        {"High, a second of fast frames after 6 s", AtDetail("High"), {{20.0, 6.0}, {60.0, 1.0}, {20.0, 6.0}}, false},
    };
    for (const SlowPlayCase& slowCase : cases) {
        SCOPED_TRACE(slowCase.what);
        // Each case its own run: the hint comes once in one.
        session = std::make_unique<PlaySession>(slowCase.settings, WithLowDetailWay(), tableFile);
        for (const FrameSpan& span : slowCase.spans) {
            ShowFrames(span.framesPerSecond, span.seconds);
        }
        EXPECT_EQ(HintShown(), slowCase.hinted) << session->OverlayText().news;
    }
}

// Slow time adds up across a pause and a hold without counting them: 6 s before and 4.1 s after
// make 10.1 s, just over the limit, while the two stretches of 30 s between them add nothing.
TEST_F(SlowPlaySessionTest, TheHintCountsOnlyPlayShowsForSomeSecondsOfItAndComesOnceInARun)
{
    ShowFrames(20.0, 6.0);
    session->SetPaused(true);
    ShowFrames(20.0, 30.0);
    EXPECT_FALSE(HintShown()) << "paused time counts";
    session->SetPaused(false);
    {
        const PlaySession::Hold dialog(*session);
        ShowFrames(20.0, 30.0);
        EXPECT_FALSE(HintShown()) << "held time counts";
    }
    ShowFrames(20.0, 4.1);
    ASSERT_TRUE(HintShown()) << "the slow play before the pause was forgotten";

    // The pause keeps the hint as it is; play runs it out.
    session->SetPaused(true);
    ShowFrames(20.0, 30.0);
    session->SetPaused(false);
    EXPECT_TRUE(HintShown());
    // The hint lasts by time in play, too: 3 s after the pause it must still show, and 30 s later
    // it must be gone.
    ShowFrames(20.0, 3.0);
    EXPECT_TRUE(HintShown()) << "a few seconds at least";
    ShowFrames(20.0, 30.0);
    // No ball has been launched in this run, so the line about the keys still applies and returns
    // once the slow hint gives up its place.
    EXPECT_EQ(session->OverlayText().news, "Press F1 for the keys") << "the hint it stood in for comes back";

    session->StartNewGame();
    ShowFrames(20.0, 30.0);
    EXPECT_FALSE(HintShown()) << "once in a run is enough";
}

PlayerSettings Sensitive()
{
    PlayerSettings settings;
    settings.mouseSensitivity = 250;
    settings.paddleKeySpeed = 5;
    return settings;
}

class SensitiveSessionTest : public PlaySessionTest {
protected:
    SensitiveSessionTest() : PlaySessionTest(FrontEnd(), Sensitive()) {}
};

// The sensitivity works as a percentage: at 250 a mouse movement of 1 moves the paddle 2.5. The
// key speed is in units a second: at 5, a step of 0.1 s to the left takes back 0.5, which leaves
// 2.0.
TEST_F(SensitiveSessionTest, TheMouseAndTheKeysGoAtThePlayersSpeeds)
{
    Paddle* paddle = nullptr;
    for (Entity* entity : game.entities.list) {
        paddle = paddle != nullptr ? paddle : dynamic_cast<Paddle*>(entity);
    }
    ASSERT_NE(paddle, nullptr);
    const float start = paddle->x;
    MouseState mouse;
    mouse.dx = 1.0f;
    session->ProcessMouse(mouse);
    EXPECT_NEAR(paddle->x - start, 2.5f, 1e-4f);
    session->HoldPaddleKeys(true, false);
    session->Tick(Step);
    EXPECT_NEAR(paddle->x - start, 2.0f, 1e-4f);
}

// A session whose changes go to a copy of the build folder's settings.
class OptionsSessionTest : public PlaySessionTest {
protected:
    // Both calls run before the base is built, when the fixture has no members yet, which is why
    // the functions and the file's name are static.
    OptionsSessionTest() : PlaySessionTest(WritingTo(CopyOfSettings())) {}
    ~OptionsSessionTest() override { boost::filesystem::remove(settingsCopy); }

    static std::string CopyOfSettings()
    {
        settingsCopy = (boost::filesystem::temp_directory_path() /
                        boost::filesystem::unique_path("lagunar-settings-%%%%-%%%%.cfg"))
                           .string();
        // Config.cfg is looked up in the working directory, so the test must run where it lies. If
        // it is not there the copy throws and the test fails before it begins.
        boost::filesystem::copy_file("Config.cfg", settingsCopy);
        return settingsCopy;
    }

    static FrontEnd WritingTo(const std::string& file)
    {
        FrontEnd frontEnd;
        frontEnd.settingsFile = file;
        return frontEnd;
    }

    static std::vector<std::string> LinesOf(const std::string& file)
    {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    static std::string settingsCopy;
};
std::string OptionsSessionTest::settingsCopy;

TEST_F(OptionsSessionTest, TheScreenHoldsTheGameAndEachChangeTakesEffectAndIsWrittenAlone)
{
    // Read before the first change, to be compared line by line with the file after it.
    const std::vector<std::string> before = LinesOf(settingsCopy);
    session->ToggleOptions();
    EXPECT_TRUE(session->IsPaused());
    HudText text = session->OverlayText();
    EXPECT_EQ(text.banner, "Options");
    EXPECT_EQ(text.marked, 0u);
    EXPECT_EQ(text.table.at(2), "Sound volume   70");

    session->ChooseOption(1);
    session->ChooseOption(1);
    session->ChangeOption(1);
    text = session->OverlayText();
    EXPECT_EQ(text.marked, 2u);
    EXPECT_EQ(text.table.at(2), "Sound volume   80");
    const std::vector<std::string> after = LinesOf(settingsCopy);
    // A change rewrites its line in place. Equal counts are also what allows the loop below to
    // compare the two files by index.
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::string> changed;
    for (size_t line = 0; line < after.size(); ++line) {
        if (after[line] != before[line]) {
            changed.push_back(after[line]);
        }
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"SoundVolume = 80"}));

    // The detail reaches the frame and the water at once.
    session->ChooseOption(-1);
    session->ChooseOption(-1);
    // Two changes lead from High past Medium to Low, and two back the other way lead to High again
    // further down.
    session->ChangeOption(1);
    session->ChangeOption(1);
    EXPECT_EQ(session->WaterImageSize(), 256);
    EXPECT_EQ(session->RenderScale(), 60);
    EXPECT_EQ(session->OverlayText().table.at(0), "Detail   Low");
    // And so does everything Low gives up, which the file keeps too.
    const Game& game = session->GetGame();
    EXPECT_EQ(game.water.passInterval, 2);
    EXPECT_EQ(game.effectParticles, 50);
    EXPECT_FALSE(game.HasDetailedScenery());
    const std::vector<std::string> low = LinesOf(settingsCopy);
    // One choice of detail writes several settings, and each must reach the file, or the next
    // start would bring back only part of Low.
    for (const char* line : {"WaterEveryFrame = 0", "EffectParticles = 50", "DetailedScenery = 0"}) {
        EXPECT_NE(std::find(low.begin(), low.end(), line), low.end()) << line;
    }
    session->ChangeOption(-1);
    session->ChangeOption(-1);
    EXPECT_EQ(game.water.passInterval, 1);
    EXPECT_EQ(game.effectParticles, 100);
    EXPECT_TRUE(game.HasDetailedScenery());

    session->ToggleOptions();
    EXPECT_FALSE(session->IsPaused());
    EXPECT_NE(session->OverlayText().banner, "Options");
}

TEST_F(OptionsSessionTest, ThePointerChoosesTheLineItIsOnAndAClickChangesItAsRightOrLeftWould)
{
    constexpr int Width = 640; // pixels of the window
    constexpr int Height = 480;
    // The session needs the window's size to work out which line lies under a pixel.
    session->Resize(Width, Height);
    // Closed, the screen takes neither pointing nor clicks.
    session->PointAtOption(Width / 2, Height / 2);
    session->ClickOption(Width / 2, Height / 2, 1);
    EXPECT_FALSE(session->IsPaused());
    EXPECT_EQ(session->CurrentOptions().settings.soundVolume, 70);

    session->ToggleOptions();
    // Down the middle of the window the mark follows the pointer over every line in turn.
    std::vector<int> lineMiddles(OptionsMenu::Count, 0); // pixel rows
    std::vector<int> rows(OptionsMenu::Count, 0);
    // Goes down every pixel row. From one row to the next the mark may stay or move on by one
    // line; a jump or a step back means the pointer and the drawn lines disagree. Rows above the
    // first line and below the last keep the mark where it is, so they count towards those two
    // lines.
    for (int y = 0; y < Height; ++y) {
        const size_t before = *session->OverlayText().marked;
        session->PointAtOption(Width / 2, y);
        const size_t now = *session->OverlayText().marked;
        EXPECT_TRUE(now == before || now == before + 1) << "row " << y << ": line " << before << " to " << now;
        lineMiddles[now] += y;
        rows[now] += 1;
    }
    for (size_t line = 0; line < OptionsMenu::Count; ++line) {
        // Guards the division below, which would otherwise be by zero for a line that was never
        // chosen.
        ASSERT_GT(rows[line], 0) << "line " << line << " never chosen";
        lineMiddles[line] /= rows[line];
    }
    EXPECT_EQ(*session->OverlayText().marked, OptionsMenu::Count - 1);

    // A left click on the volume raises it a step as Right does, a right click lowers it as Left does.
    const int volumeRow = lineMiddles[static_cast<size_t>(Option::SoundVolume)];
    // The last argument is the direction of the change. From 70, a click with 1 gives 80, and the
    // two with -1 that follow give 70 and then 60.
    session->ClickOption(Width / 2, volumeRow, 1);
    EXPECT_EQ(session->OverlayText().marked, static_cast<size_t>(Option::SoundVolume));
    EXPECT_EQ(session->OverlayText().table.at(2), "Sound volume   80");
    session->ClickOption(Width / 2, volumeRow, -1);
    session->ClickOption(Width / 2, volumeRow, -1);
    EXPECT_EQ(session->OverlayText().table.at(2), "Sound volume   60");
    EXPECT_EQ(session->CurrentOptions().settings.soundVolume, 60);
    // Beside the lines a click neither chooses nor changes.
    session->ClickOption(0, lineMiddles[0], 1);
    EXPECT_EQ(session->OverlayText().marked, static_cast<size_t>(Option::SoundVolume));
    EXPECT_EQ(session->OverlayText().table.at(0), "Detail   High");

    session->ToggleOptions();
    EXPECT_FALSE(session->IsPaused());
}

// Heap bytes in use and the OpenGL objects alive: a leak of memory, of a
// program, a texture, a framebuffer or a renderbuffer shows as a difference.
// The driver never gives a name out twice, so the live ones are counted up to
// the next name.
struct Footprint {
    // Left out of the comparison below, because the heap may differ a little without a leak; the
    // test checks it against a margin.
    std::size_t heapInUse = 0;
    int programs = 0;
    int textures = 0;
    int framebuffers = 0;
    int renderbuffers = 0;

    bool operator==(const Footprint& other) const
    {
        return programs == other.programs && textures == other.textures && framebuffers == other.framebuffers &&
               renderbuffers == other.renderbuffers;
    }
};

Footprint Measure()
{
    // The driver releases deleted objects once the commands that used them are done.
    glFinish();
    Footprint footprint;
    // The heap is read before the probing calls that follow can allocate anything in the driver.
    footprint.heapInUse = mallinfo2().uordblks;
    GLuint next[3] = {};
    // Programs and shaders share one name space, and it has no generator.
    const GLuint nextProgram = glCreateProgram();
    // These names are made only to learn how far the numbering has come. Each count stops before
    // its own, so the probes are not counted themselves.
    glGenTextures(1, &next[0]);
    glGenFramebuffers(1, &next[1]);
    glGenRenderbuffers(1, &next[2]);
    for (GLuint name = 1; name < nextProgram; ++name) {
        // Adds 1 for a live program and 0 otherwise; a shader in the same name space also gives 0.
        footprint.programs += glIsProgram(name);
    }
    glDeleteProgram(nextProgram);
    for (GLuint name = 1; name < next[0]; ++name) {
        footprint.textures += glIsTexture(name);
    }
    for (GLuint name = 1; name < next[1]; ++name) {
        footprint.framebuffers += glIsFramebuffer(name);
    }
    for (GLuint name = 1; name < next[2]; ++name) {
        footprint.renderbuffers += glIsRenderbuffer(name);
    }
    // The probes are given back, or measuring would itself use up names and objects.
    glDeleteTextures(1, &next[0]);
    glDeleteFramebuffers(1, &next[1]);
    glDeleteRenderbuffers(1, &next[2]);
    return footprint;
}

TEST_F(PlaySessionTest, AHundredNewGamesLeaveWhatOneLeaves)
{
    // Each game launches a ball (it owns a texture and a framebuffer) and starts an effect.
    const auto playBriefly = [this] {
        session->StartNewGame();
        Click();
        game.particleSystems.push_back(new SparksParticle({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f));
        session->Tick(Step);
        // Makes sure the round really had a ball, since without one its texture and framebuffer
        // would not be put to the test. In a lambda a failed ASSERT leaves only the lambda.
        ASSERT_EQ(Count(IsBall), 1);
    };
    // What is set up once and then kept, such as caches, is already counted after this first game,
    // so only what grows with each further game shows as a difference. Both measurements are taken
    // with one game in play.
    playBriefly();
    const Footprint afterOne = Measure();
    for (int round = 0; round < 100; ++round) {
        playBriefly();
    }
    const Footprint afterHundred = Measure();
    EXPECT_TRUE(afterHundred == afterOne)
        << "programs " << afterOne.programs << " then " << afterHundred.programs << ", textures " << afterOne.textures
        << " then " << afterHundred.textures << ", framebuffers " << afterOne.framebuffers << " then "
        << afterHundred.framebuffers << ", renderbuffers " << afterOne.renderbuffers << " then "
        << afterHundred.renderbuffers;
    // A leaked level (some 15 kB of entities) or ball program (over 1 MB in the
    // driver) would be megabytes after a hundred games; the driver's shader
    // compiler keeps a few dozen bytes per program it has linked.
    EXPECT_LT(afterHundred.heapInUse, afterOne.heapInUse + 512 * 1024)
        << "heap in use after one game " << afterOne.heapInUse << ", after a hundred more " << afterHundred.heapInUse;
}

} // namespace
