// How fast `lagunar` plays: a recorded game replayed through the real play
// session in a real window, by the same calls as the standalone program's frame
// loop (DrawFrame, Tick, ProcessMouse, swap, FrameShown), once for every detail
// choice of the options screen. Unlike the frame benchmark's scripted scene the
// recording is a game as a player plays it: balls launched and lost, launcher
// blocks opening, dynamite going off in chains, bonus coins falling, the paddle
// moving, the overlay's text changing and the sounds started, on OpenAL Soft's
// null device unless ALSOFT_DRIVERS says otherwise. Each detail replays the
// whole recording from the start with its random seed, so each sees the same
// game, and the score it ends on is checked against the recording's.
//
// For each detail it reports the median and 90th percentile of the frame time,
// the frame rate they make and the frame rate over all the timed frames (what a
// player's frame-rate display shows), and the pixels the driver shaded per frame
// (GL_ARB_pipeline_statistics_query, every tenth frame, which is not timed),
// with the machine's load average at the start and at the end.
//
// Run it in the build folder (it needs Config.cfg, Resources/ and Recordings/),
// on an X display:
//   lagunar_play_benchmark [--full-hd] [--frames N] [--recording FILE] [--detail NAME]
//   lagunar_play_benchmark --record FILE [--ticks N] [--level L] [--seed S]
//   lagunar_play_benchmark --details
// --frames replays only the first N ticks of the recording; --detail only the
// choice of that name, for a profiler to watch one detail alone. --record plays a new
// game with the autopilot at the default detail and writes it to FILE. --details
// lists the detail choices, "name waterImageSize renderScale" a line, and the
// recording's level, for play_frame_rate.py, which plays the real program at each.

#include "Autopilot.h"
#include "BenchmarkWindow.h"
#include "ConfigFile.h"
#include "Entity.h"
#include "Game.h"
#include "MutedStandardOutput.h"
#include "OptionsMenu.h"
#include "PlayRecording.h"
#include "PlaySession.h"
#include "PlayerSettings.h"

#include <GL/glew.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr float PixelsPerWorldUnit = 25.0f; // as lagunar turns the pointer's pixels into world units
// Seconds of game time per tick: the same game however fast the driver draws. 40
// frames per second is the speed the game aims at.
constexpr float TickStep = 0.025f;
constexpr int WarmUpTicks = 40;     // played but not counted, at the start of each replay
constexpr int PixelCountEvery = 10; // ticks; those frames count the shaded pixels and are not timed

struct Options {
    int width = 1024; // pixels, the default window of Config.cfg
    int height = 768; // pixels
    int frames = 0;   // ticks replayed, 0 for the whole recording
    std::string recording = "Recordings/play.txt";
    std::string record; // where a new recording goes; empty replays
    int ticks = 2400;   // of a new recording, a minute of game time
    int level = 4;      // a new recording's: launchers, dynamite and coins
    unsigned seed = 1;
    bool listDetails = false;
    std::string detail; // the only choice replayed; empty replays them all
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued = i + 1 < argc;
        if (arg == "--details") {
            options.listDetails = true;
        } else if (arg == "--full-hd") {
            options.width = 1920;
            options.height = 1080;
        } else if (arg == "--frames" && valued) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--detail" && valued) {
            options.detail = argv[++i];
        } else if (arg == "--recording" && valued) {
            options.recording = argv[++i];
        } else if (arg == "--record" && valued) {
            options.record = argv[++i];
        } else if (arg == "--ticks" && valued) {
            options.ticks = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--level" && valued) {
            options.level = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--seed" && valued) {
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return false;
        }
    }
    return true;
}

double LoadAverage()
{
    double load[1] = {0.0};
    getloadavg(load, 1);
    return load[0];
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

// Frames over the seconds they took in all: what a frame-rate display shows.
double RunFramesPerSecond(const std::vector<double>& frameMs)
{
    return 1000.0 * static_cast<double>(frameMs.size()) / std::accumulate(frameMs.begin(), frameMs.end(), 0.0);
}

// Fragment shader invocations of a whole frame. llvmpipe draws slower while the
// query runs (a High frame took some 40 % longer), so the frames it counts are
// not timed.
class ShadedPixelCounter {
public:
    ShadedPixelCounter() : supported(GLEW_ARB_pipeline_statistics_query)
    {
        if (supported) {
            glGenQueries(1, &query);
        }
    }
    ~ShadedPixelCounter()
    {
        if (supported) {
            glDeleteQueries(1, &query);
        }
    }
    ShadedPixelCounter(const ShadedPixelCounter&) = delete;
    ShadedPixelCounter& operator=(const ShadedPixelCounter&) = delete;

    bool Supported() const { return supported; }
    void Begin() const { glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query); }
    void End() const { glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB); }
    // Waits for the frame's count.
    double Pixels() const
    {
        GLuint64 pixels = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &pixels);
        return static_cast<double>(pixels);
    }

private:
    const bool supported;
    GLuint query = 0;
};

MouseState MouseOf(const TickInput& input)
{
    MouseState state;
    state.dx = static_cast<float>(input.mouseStep) / PixelsPerWorldUnit;
    state.leftButton = input.button;
    return state;
}

int BallsInPlay(const Game& game)
{
    return static_cast<int>(std::count_if(game.entities.list.begin(), game.entities.list.end(),
                                          [](const Entity* entity) { return IsBall(entity) && !entity->dead; }));
}

// A new game on the recording's level, with the recording's random numbers from
// the level's building on.
void StartGame(PlaySession& session, int level, unsigned seed)
{
    session.StartNewGame();
    Game& game = session.GetGame();
    game.level = level;
    std::srand(seed);
    game.Init();
}

struct Replay {
    std::vector<double> frameMs; // wall clock, from the start of a frame to its swap, of the timed frames
    std::vector<double> shaded;  // pixels of the frames counted instead
    int score = 0;
    int mostBalls = 0; // in play at once
};

// One game, frame by frame as lagunar's loop plays it; the input of every tick
// comes from next, which sees the game after the tick's update.
template <class NextInput>
Replay Play(BenchmarkWindow& window, PlaySession& session, int ticks, float tickStep, NextInput next)
{
    Replay replay;
    ShadedPixelCounter counter;
    using Clock = std::chrono::steady_clock;
    for (int tick = 0; tick < ticks; ++tick) {
        const bool counted = counter.Supported() && tick % PixelCountEvery == 0;
        const Clock::time_point start = Clock::now();
        if (counted) {
            counter.Begin();
        }
        session.DrawFrame();
        if (counted) {
            counter.End();
        }
        session.Tick(tickStep);
        session.ProcessMouse(MouseOf(next(tick)));
        window.SwapBuffers();
        const std::chrono::duration<double> frame = Clock::now() - start;
        session.FrameShown(frame.count());
        if (tick >= WarmUpTicks) {
            if (counted) {
                replay.shaded.push_back(counter.Pixels());
            } else {
                replay.frameMs.push_back(frame.count() * 1000.0);
            }
        }
        replay.mostBalls = std::max(replay.mostBalls, BallsInPlay(session.GetGame()));
    }
    replay.score = session.GetGame().score;
    return replay;
}

PlaySession MakeSession()
{
    PlayerSettings settings = ReadPlayerSettings(ConfigFile("Config.cfg"));
    settings.showHud = true;
    settings.sound = true;
    // The table would be the build folder's.
    settings.highScores = false;
    return PlaySession(settings, FrontEnd());
}

int Record(BenchmarkWindow& window, const Options& options)
{
    PlayRecording recording;
    recording.seed = options.seed;
    recording.level = options.level;
    recording.tickStep = TickStep;
    Replay played;
    {
        MutedStandardOutput muted;
        PlaySession session = MakeSession();
        session.Resize(options.width, options.height);
        StartGame(session, recording.level, recording.seed);
        Autopilot autopilot;
        played = Play(window, session, options.ticks, TickStep, [&](int) {
            recording.ticks.push_back(autopilot.Decide(session.GetGame()));
            return recording.ticks.back();
        });
        recording.finalScore = played.score;
    }
    WritePlayRecording(recording, options.record);
    std::printf("recorded %d ticks of level %d with seed %u: score %d, up to %d balls in play at once\n", options.ticks,
                recording.level, recording.seed, recording.finalScore, played.mostBalls);
    return 0;
}

int ListDetails(const Options& options)
{
    // Each choice as the settings a Config.cfg of defaults takes to play at it.
    for (size_t choice = 0; choice < DetailChoiceCount; ++choice) {
        PlayerSettings settings;
        ApplyDetailChoice(choice, settings);
        std::printf("%s", DetailChoices[choice].name);
        for (const auto& [key, value] : SettingTexts(settings)) {
            std::printf(" %s=%s", key.c_str(), value.c_str());
        }
        std::printf("\n");
    }
    std::printf("level %d\n", ReadPlayRecording(options.recording).level);
    return 0;
}

int Measure(BenchmarkWindow& window, const Options& options)
{
    const PlayRecording recording = ReadPlayRecording(options.recording);
    const int ticks = options.frames > 0 ? std::min<int>(options.frames, static_cast<int>(recording.ticks.size()))
                                         : static_cast<int>(recording.ticks.size());
    if (ticks <= WarmUpTicks) {
        std::fprintf(stderr, "play benchmark: more than %d frames are needed\n", WarmUpTicks);
        return 2;
    }
    const double loadAtStart = LoadAverage();
    std::vector<std::size_t> choices;
    for (std::size_t choice = 0; choice < DetailChoiceCount; ++choice) {
        if (options.detail.empty() || options.detail == DetailChoices[choice].name) {
            choices.push_back(choice);
        }
    }
    if (choices.empty()) {
        std::fprintf(stderr, "play benchmark: no detail is called %s\n", options.detail.c_str());
        return 2;
    }
    std::vector<Replay> replays;
    {
        MutedStandardOutput muted;
        PlaySession session = MakeSession();
        session.Resize(options.width, options.height);
        for (const std::size_t choice : choices) {
            OptionValues detail = session.CurrentOptions();
            ApplyDetailChoice(choice, detail.settings);
            session.ApplyOptions(detail);
            StartGame(session, recording.level, recording.seed);
            replays.push_back(Play(window, session, ticks, recording.tickStep,
                                   [&](int tick) { return recording.ticks[static_cast<std::size_t>(tick)]; }));
        }
    }
    const double loadAtEnd = LoadAverage();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("lagunar play benchmark: %d x %d, %s, %d frames (%d counted after %d of warm-up)\n", options.width,
                options.height, options.recording.c_str(), ticks, ticks - WarmUpTicks, WarmUpTicks);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("load average %.2f at the start, %.2f at the end; peak memory %.1f MB\n\n", loadAtStart, loadAtEnd,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("%-8s %10s %10s %8s %8s %10s %12s %6s %7s\n", "detail", "median ms", "90th ms", "fps", "p90 fps",
                "run fps", "shaded px", "score", "balls");
    bool sameGame = true;
    for (std::size_t choice = 0; choice < replays.size(); ++choice) {
        const Replay& replay = replays[choice];
        const double median = Percentile(replay.frameMs, 0.5);
        const double slow = Percentile(replay.frameMs, 0.9);
        const double shaded = replay.shaded.empty() ? 0.0 : Percentile(replay.shaded, 0.5);
        std::printf("%-8s %10.2f %10.2f %8.1f %8.1f %10.1f %11.0fk %6d %7d\n", DetailChoices[choices[choice]].name,
                    median, slow, 1000.0 / median, 1000.0 / slow, RunFramesPerSecond(replay.frameMs), shaded / 1000.0,
                    replay.score, replay.mostBalls);
        sameGame = sameGame && replay.score == replays.front().score;
    }
    if (ticks == static_cast<int>(recording.ticks.size())) {
        sameGame = sameGame && replays.front().score == recording.finalScore;
        std::printf("\nthe recording ends on score %d: %s\n", recording.finalScore,
                    sameGame ? "every replay played the same game" : "A REPLAY WENT ANOTHER WAY");
    }
    return sameGame ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--full-hd] [--frames N] [--recording FILE] [--detail NAME] [--details]\n"
                     "       %s --record FILE [--ticks N] [--level L] [--seed S] [--full-hd]\n",
                     argv[0], argv[0]);
        return 2;
    }
    // The sound is mixed as in play, without a sound card; an explicit choice stands.
    setenv("ALSOFT_DRIVERS", "null", 0);
    try {
        if (options.listDetails) {
            return ListDetails(options);
        }
        BenchmarkWindow window(options.width, options.height, true);
        return options.record.empty() ? Measure(window, options) : Record(window, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "play benchmark: %s\n", error.what());
        return 1;
    }
}
