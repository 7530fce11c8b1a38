// What the game tells its player, pausing and new games, as the core decides them:
// the moments a ball is lost, a level starts, the game ends and the player
// switches the sound; the hint to launch a ball; a pause that holds back updates
// and the mouse; a new game that starts exactly as the first, and is asked for
// twice while a game is in progress; the high-score table under the banner.

#include "HighScoreTable.h"
#include "Hud.h"
#include "WorldFixture.h"

#include <GL/glew.h>

#include <malloc.h>

#include <functional>
#include <string>

namespace {

using GameMomentsTest = WorldTest;

constexpr float Step = 0.1f; // seconds, a slow frame
// Heading into the loose zone below y = -4: dead after two steps.
constexpr float FallingBallY = -3.2f;
constexpr float FallingSpeed = -5.0f; // world units per second

std::string BannerOf(const Game& game)
{
    return HudTextOf(game).banner;
}

struct MomentCase {
    const char* what;
    std::function<void()> setUp; // on a level whose banner has run out
    int updates;                 // of Step seconds
    const char* banner;
    bool gameOver;
};

TEST_F(GameMomentsTest, MomentsOfPlayShowAsBanners)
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
             game.balls = 0;
             PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
         },
         2, "", false},
        {"the last ball lost, one update later",
         [this] {
             game.balls = 0;
             PlaceBall(0.0f, FallingBallY, 0.0f, FallingSpeed);
         },
         3, "Game over", true},
        {"the level cleared",
         [this] {
             for (Entity* entity : game.entities.list) {
                 if (IsBlockOrExtra(entity)) {
                     game.entities.Kill(entity);
                 }
             }
         },
         1, "Level 1", false},
        {"the player mutes the sound", [this] { game.AnnounceMoment(Moment::SoundOff); }, 1, "Sound off", false},
        {"the player turns the sound on", [this] { game.AnnounceMoment(Moment::SoundOn); }, 1, "Sound on", false},
    };
    for (const MomentCase& row : cases) {
        SCOPED_TRACE(row.what);
        game.NewGame();
        EXPECT_EQ(BannerOf(game), "Level 0");
        // The level's banner runs out.
        game.Update(2.5f);
        ASSERT_EQ(BannerOf(game), "");
        row.setUp();
        for (int update = 0; update < row.updates; ++update) {
            game.Update(Step);
        }
        EXPECT_EQ(BannerOf(game), row.banner);
        EXPECT_EQ(game.IsGameOver(), row.gameOver);
    }
}

struct HintCase {
    const char* what;
    std::function<void()> setUp; // on a new game, whose level banner shows
    int updates;                 // of Step seconds
    const char* banner;
    const char* hint;
};

TEST_F(GameMomentsTest, HintSaysHowToGoOn)
{
    const auto click = [this] {
        MouseState mouse;
        mouse.leftButton = true;
        game.ProcessMouse(mouse);
    };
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
        {"paused before the launch", [this] { game.SetPaused(true); }, 0, "Paused", "Press P to play on"},
        {"N pressed in a game with points",
         [this] {
             game.score = 3;
             game.RequestNewGame();
         },
         0, "Level 0", "Press N again for a new game"},
    };
    for (const HintCase& row : cases) {
        SCOPED_TRACE(row.what);
        game.NewGame();
        row.setUp();
        for (int update = 0; update < row.updates; ++update) {
            game.Update(Step);
        }
        const HudText text = HudTextOf(game);
        EXPECT_EQ(text.banner, row.banner);
        EXPECT_EQ(text.hint, row.hint);
    }
}

TEST_F(GameMomentsTest, FrontEndNamesItsOwnNewGameKeyAndMayLeaveOutTheStatus)
{
    HudStyle qt;
    qt.statusLines = false;
    qt.newGameKey = "Ctrl+N";
    game.NewGame();
    EXPECT_TRUE(HudTextOf(game, qt).status.empty());
    EXPECT_EQ(HudTextOf(game, qt).hint, "Click to launch a ball");
    game.balls = 0;
    game.Update(Step);
    ASSERT_TRUE(game.IsGameOver());
    EXPECT_EQ(HudTextOf(game, qt).hint, "Press Ctrl+N for a new game");
    EXPECT_EQ(HudTextOf(game).status.size(), 3u);
}

struct NewGameCase {
    const char* what;
    int score;
    bool lost;
    bool paused;
    float secondsBetween; // -1: a single request
    bool started;
};

TEST_F(GameMomentsTest, NewGameInProgressIsAskedForTwice)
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
        game.NewGame();
        MouseState click;
        click.leftButton = true;
        game.ProcessMouse(click);
        game.score = row.score;
        if (row.lost) {
            for (Entity* entity : game.entities.Filter(IsBall)) {
                game.entities.Kill(entity);
            }
            game.balls = 0;
            // Gone from the list at the first update, the game lost at the second.
            game.Update(Step);
            game.Update(Step);
            ASSERT_TRUE(game.IsGameOver());
        }
        game.SetPaused(row.paused);
        const int ballsBefore = game.balls;

        bool started = game.RequestNewGame();
        if (row.secondsBetween >= 0.0f) {
            EXPECT_FALSE(started);
            // Slow frames, as the front ends' updates would come.
            for (float passed = 0.0f; passed < row.secondsBetween; passed += Step) {
                game.Update(Step);
            }
            started = game.RequestNewGame();
        }
        EXPECT_EQ(started, row.started);
        EXPECT_EQ(game.score, row.started ? 0 : row.score);
        EXPECT_EQ(game.balls, row.started ? Game::StartingBalls : ballsBefore);
        EXPECT_EQ(game.IsAskingForNewGame(), !row.started);
        EXPECT_EQ(HudTextOf(game).hint == "Press N again for a new game", !row.started);
    }
}

TEST_F(GameMomentsTest, BannersOfMomentsLastTheirTime)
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
        clock.Advance(row.goneAfter - row.stillShownAfter);
        EXPECT_EQ(clock.Current(), Moment::None);
    }
}

TEST_F(GameMomentsTest, PauseHoldsBackUpdatesAndTheMouseAndResumesWithOneStep)
{
    game.Init();
    Ball* ball = PlaceBall(0.0f, 5.0f, 0.0f, 2.0f);
    Paddle* paddle = nullptr;
    for (Entity* entity : game.entities.list) {
        paddle = paddle != nullptr ? paddle : dynamic_cast<Paddle*>(entity);
    }
    ASSERT_NE(paddle, nullptr);
    game.Update(Step);
    const float ballY = ball->y;
    const float paddleX = paddle->x;

    game.SetPaused(true);
    EXPECT_EQ(HudTextOf(game).banner, "Paused");
    EXPECT_EQ(HudTextOf(game).hint, "Press P to play on");
    for (int update = 0; update < 30; ++update) {
        game.Update(Step);
    }
    MouseState mouse;
    mouse.dx = 2.0f;
    mouse.leftButton = true;
    game.ProcessMouse(mouse);
    EXPECT_FLOAT_EQ(ball->y, ballY);
    EXPECT_FLOAT_EQ(paddle->x, paddleX);
    EXPECT_EQ(Count(IsBall), 1);
    EXPECT_EQ(BannerOf(game), "Paused") << "the level's banner is held too, not run out";

    game.SetPaused(false);
    EXPECT_EQ(BannerOf(game), "Level 0");
    game.Update(Step);
    EXPECT_FLOAT_EQ(ball->y, ballY + 2.0f * Step) << "one normal step, not the paused time";
    game.ProcessMouse(mouse);
    EXPECT_FLOAT_EQ(paddle->x, paddleX + 2.0f);
}

TEST_F(GameMomentsTest, NewGameStartsAsTheFirstGameDid)
{
    game.Init();
    const std::size_t entitiesAtStart = game.entities.list.size();
    // The old game: lost, with a ball, effects, points and a pause.
    PlaceBall(-8.0f, 2.0f, 0.0f, 0.0f);
    game.particleSystems.push_back(new SparksParticle({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f));
    game.score = 42;
    game.level = 3;
    game.balls = 0;
    game.SetPaused(true);

    game.NewGame();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.balls, 5);
    EXPECT_EQ(game.level, 0);
    EXPECT_FALSE(game.IsGameOver());
    EXPECT_FALSE(game.IsPaused());
    EXPECT_TRUE(game.particleSystems.empty());
    EXPECT_EQ(Count(IsBall), 0);
    EXPECT_EQ(game.entities.list.size(), entitiesAtStart);
    EXPECT_TRUE(game.entities.removalQueue.empty());
    const HudText text = HudTextOf(game);
    EXPECT_EQ(text.status, (std::vector<std::string>{"Score 0", "Balls 5", "Level 0"}));
    EXPECT_EQ(text.banner, "Level 0");
}

TEST_F(GameMomentsTest, HighScoreTableShowsBelowTheBannerWithTheNewGameMarked)
{
    HighScoreTable table;
    table.Insert({30, 2, "2026-12-14T09:05:00Z", "Bea"});
    table.Insert({20, 0, "2026-12-15T18:21:47Z", "Ann"});
    game.Init();

    // Asked for in play: its own banner, and no news.
    const ShownHighScores asked{table, std::nullopt};
    HudText text = HudTextOf(game, {}, &asked);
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
    text = HudTextOf(game, {}, &entered);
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

// Heap bytes in use and the OpenGL objects alive: a leak of memory, of a
// program, a texture, a framebuffer or a renderbuffer shows as a difference.
// The driver never gives a name out twice, so the live ones are counted up to
// the next name.
struct Footprint {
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
    footprint.heapInUse = mallinfo2().uordblks;
    GLuint next[3] = {};
    // Programs and shaders share one name space, and it has no generator.
    const GLuint nextProgram = glCreateProgram();
    glGenTextures(1, &next[0]);
    glGenFramebuffers(1, &next[1]);
    glGenRenderbuffers(1, &next[2]);
    for (GLuint name = 1; name < nextProgram; ++name) {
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
    glDeleteTextures(1, &next[0]);
    glDeleteFramebuffers(1, &next[1]);
    glDeleteRenderbuffers(1, &next[2]);
    return footprint;
}

TEST_F(GameMomentsTest, AHundredNewGamesLeaveWhatOneLeaves)
{
    game.Init();
    // Each game launches a ball (it owns a texture and a framebuffer) and starts an effect.
    const auto playBriefly = [this] {
        game.NewGame();
        MouseState click;
        click.leftButton = true;
        game.ProcessMouse(click);
        game.particleSystems.push_back(new SparksParticle({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f));
        game.Update(Step);
        ASSERT_EQ(Count(IsBall), 1);
    };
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
