// How long a frame of `lagunar` takes: the real play session with the real assets
// in a real window, level 0 with two balls in flight and the sparks of block hits
// (with --explosion also a dynamite explosion's smoke and fires, the heaviest
// effect), drawn and ticked by the same calls as the standalone program's loop.
// In one run it measures
// - a clear-and-swap baseline of the same window,
// - the whole frame (Draw, Update, mouse, swap) as the player gets it,
// - the same frame with the pipeline finished after every stage, which shows
//   where the time goes: the reflection and refraction passes, the water surface,
//   the window's scene, the on-screen display, the tick (update and sound) and the swap; with the
//   pixels the driver shaded in each drawing stage, which a busy machine does not
//   disturb at all;
// - the whole frame and its stages once more without the two levers that leave
//   out pixels nobody sees (the passes cropped to what the water samples, the
//   window's scene cut under the water), which draw the same picture;
// - with --water-image-size, --render-scale or one of the savings below, the
//   whole frame and its stages once more at that detail, beside the default
//   detail of the same run: --without-refraction (the lagoon floor seen through
//   the surface; the surface is then timed within the window scene),
//   --water-every-second-frame (the passes on alternate frames) and
//   --effect-particles 10..100 (the explosion's share of smoke and fire, with
//   --explosion) and --low-polygon-scenery (the oasis's ground and trees with
//   fewer polygons); below 100% render scale also the ways the drawn frame could be
//   scaled up to the window, each timed alone.
// Beside the wall-clock time it reports the processor time of the whole process
// (the driver's rendering threads included), which a busy machine disturbs less.
// The sound plays on OpenAL Soft's default device; on a machine without one,
// ALSOFT_DRIVERS=null gives a device that mixes without playing, so the sound's
// cost is measured all the same.
// Run it in the build folder (it needs Config.cfg and Resources/), on an X display:
//   lagunar_frame_benchmark [--full-hd] [--frames N] [--warm-up N] [--explosion] [--without-hud]
//                           [--water-image-size 512|256|128] [--render-scale 25..100] [--without-refraction]
//                           [--water-every-second-frame] [--effect-particles 10..100] [--low-polygon-scenery]
//                           [--screenshot FILE.png]
// The whole frame and the screenshot carry the on-screen display, as the game shows
// it by default; --without-hud leaves it out of both, as "ShowHud = 0" does.
// The screenshot is one more frame of the same play, drawn after the measurements
// at the detail chosen.

#include "BenchmarkWindow.h"
#include "FramebufferObject.h"
#include "Game.h"
#include "Image.h"
#include "MutedStandardOutput.h"
#include "PlaySession.h"
#include "PlayerSettings.h"
#include "ScaledFrame.h"
#include "ScriptedPlay.h"
#include "SoundPlayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int DemoLevel = 0;
constexpr int BallsInPlay = 2;
// Seconds of game time per frame: the same scene evolves the same way however fast
// the driver is. 40 frames per second is the speed the game aims at.
constexpr float FrameStep = 0.025f;

struct Options {
    int width = 1024; // pixels, the default window of Config.cfg
    int height = 768; // pixels
    int frames = 300; // counted frames per measurement
    int warmUp = 60;  // frames drawn before counting
    bool explosions = false;
    bool hud = true;
    int waterImageSize = 512; // texels a side, the game's default
    int renderScale = 100;    // percent, the game's default
    bool refraction = true;
    bool waterEveryFrame = true;
    int effectParticles = 100; // percent
    bool detailedScenery = true;
    std::string screenshot;

    bool DetailChosen() const
    {
        return waterImageSize != 512 || renderScale != 100 || !refraction || !waterEveryFrame ||
               effectParticles != 100 || !detailedScenery;
    }
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full-hd") {
            options.width = 1920;
            options.height = 1080;
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--warm-up" && i + 1 < argc) {
            options.warmUp = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--explosion") {
            options.explosions = true;
        } else if (arg == "--without-hud") {
            options.hud = false;
        } else if (arg == "--water-image-size" && i + 1 < argc) {
            options.waterImageSize = std::atoi(argv[++i]);
            if (options.waterImageSize != 512 && options.waterImageSize != 256 && options.waterImageSize != 128) {
                return false;
            }
        } else if (arg == "--render-scale" && i + 1 < argc) {
            options.renderScale = std::atoi(argv[++i]);
            if (options.renderScale < 25 || options.renderScale > 100) {
                return false;
            }
        } else if (arg == "--without-refraction") {
            options.refraction = false;
        } else if (arg == "--water-every-second-frame") {
            options.waterEveryFrame = false;
        } else if (arg == "--effect-particles" && i + 1 < argc) {
            options.effectParticles = std::atoi(argv[++i]);
            if (options.effectParticles < 10 || options.effectParticles > 100) {
                return false;
            }
        } else if (arg == "--low-polygon-scenery") {
            options.detailedScenery = false;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// A moment by the wall clock and by the processor time of all the process's threads.
struct Stamp {
    std::chrono::steady_clock::time_point wall;
    double cpu = 0.0; // milliseconds
};

Stamp Now()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::steady_clock::now(), cpu.tv_sec * 1e3 + cpu.tv_nsec * 1e-6};
}

// Milliseconds per frame of one measurement.
struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> shaded; // thousands of pixels, where they were counted

    void Add(const Stamp& from, const Stamp& to)
    {
        wall.push_back(std::chrono::duration<double, std::milli>(to.wall - from.wall).count());
        cpu.push_back(to.cpu - from.cpu);
    }
};

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

double Median(const std::vector<double>& values)
{
    return Percentile(values, 0.5);
}

enum Stage { SetUp, Reflection, Refraction, Surface, WindowScene, ScaleUp, Overlay, TickAndInput, Swap, StageCount };

// Fragment shader invocations per stage as the driver counts them (llvmpipe counts
// every pixel of each 4 x 4 block a triangle touches). Unlike the times they are
// the same for the same frame however busy the machine is, so they show whether a
// change of the assets or shaders leaves the driver less to do.
class ShadedPixelCounter {
public:
    ShadedPixelCounter() : supported(GLEW_ARB_pipeline_statistics_query)
    {
        if (supported) {
            glGenQueries(StageCount, queries);
        }
    }
    ~ShadedPixelCounter()
    {
        if (supported) {
            glDeleteQueries(StageCount, queries);
        }
    }
    ShadedPixelCounter(const ShadedPixelCounter&) = delete;
    ShadedPixelCounter& operator=(const ShadedPixelCounter&) = delete;

    // A frame's counts start afresh: a stage it leaves out counts nothing.
    void NewFrame() { std::fill(std::begin(started), std::end(started), false); }

    // Ends the running stage's count and starts this one's.
    void Start(int stage)
    {
        Stop();
        if (supported) {
            glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[stage]);
            running = stage;
            started[stage] = true;
        }
    }

    void Stop()
    {
        if (running >= 0) {
            glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
            running = -1;
        }
    }

    void AddTo(int stage, Samples& samples) const
    {
        if (supported) {
            GLuint64 pixels = 0;
            if (started[stage]) {
                glGetQueryObjectui64v(queries[stage], GL_QUERY_RESULT, &pixels);
            }
            samples.shaded.push_back(static_cast<double>(pixels) / 1000.0);
        }
    }

private:
    const bool supported;
    GLuint queries[StageCount] = {};
    bool started[StageCount] = {};
    int running = -1;
};

// The water's passes each start by binding their framebuffer, and the window's is
// bound again after the last (none on a frame that skips them, one pass without
// the refraction): a stand-in for GLEW's binding entry point that
// finishes the pipeline and notes the time at every binding splits RenderPasses
// into its two passes without changing the game.
PFNGLBINDFRAMEBUFFEREXTPROC driverBindFramebuffer = nullptr;
std::vector<Stamp> bindingTimes;
ShadedPixelCounter* stageCounter = nullptr; // counts the stage that each binding starts

void GLAPIENTRY FinishAndBindFramebuffer(GLenum target, GLuint framebuffer)
{
    glFinish();
    bindingTimes.push_back(Now());
    // The first binding starts the reflection pass, the next ones what follows it.
    stageCounter->Start(SetUp + static_cast<int>(bindingTimes.size()));
    driverBindFramebuffer(target, framebuffer);
}

class TimedFramebufferBindings {
public:
    explicit TimedFramebufferBindings(ShadedPixelCounter& counter)
    {
        stageCounter = &counter;
        driverBindFramebuffer = glBindFramebufferEXT;
        glBindFramebufferEXT = FinishAndBindFramebuffer;
    }
    ~TimedFramebufferBindings()
    {
        glBindFramebufferEXT = driverBindFramebuffer;
        stageCounter = nullptr;
    }
    TimedFramebufferBindings(const TimedFramebufferBindings&) = delete;
    TimedFramebufferBindings& operator=(const TimedFramebufferBindings&) = delete;
};

// Both on, as the game plays, or both off.
void SetLevers(Game& game, bool on)
{
    game.water.cropPasses = on;
    game.clipUnderWater = on;
}

Samples MeasureClearAndSwap(BenchmarkWindow& window, const Options& options)
{
    Samples samples;
    for (int frame = 0; frame < options.warmUp + options.frames; ++frame) {
        const Stamp start = Now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.SwapBuffers();
        if (frame >= options.warmUp) {
            samples.Add(start, Now());
        }
    }
    return samples;
}

// The standalone program's frame, with a fixed step instead of the measured time.
Samples MeasureWholeFrames(BenchmarkWindow& window, PlaySession& session, ScriptedPlay& play, const Options& options)
{
    play.Restart();
    Samples samples;
    for (int frame = 0; frame < options.warmUp + options.frames; ++frame) {
        const Stamp start = Now();
        session.DrawFrame();
        session.Tick(FrameStep);
        session.ProcessMouse(MouseState());
        window.SwapBuffers();
        if (frame >= options.warmUp) {
            samples.Add(start, Now());
        }
        play.TopUp();
    }
    return samples;
}

const char* const StageNames[StageCount] = {
    "clear, camera and light", "reflection pass",   "refraction pass",      "water surface", "window scene",
    "scale-up to the window",  "on-screen display", "tick (update, sound)", "swap",
};

// The session's frame taken apart: Game::Draw's steps for camera mode 0 between
// the scaled frame's two ends, then the overlay and the tick, one by one, with the
// pipeline finished after each.
std::vector<Samples> MeasureStages(BenchmarkWindow& window, PlaySession& session, ScriptedPlay& play,
                                   const Options& options)
{
    Game& game = session.GetGame();
    const ScaledFrame& scaledFrame = session.GetScaledFrame();
    play.Restart();
    std::vector<Samples> stages(StageCount);
    ShadedPixelCounter counter;
    TimedFramebufferBindings timedBindings(counter);
    for (int frame = 0; frame < options.warmUp + options.frames; ++frame) {
        bindingTimes.clear();
        glFinish();
        Stamp ends[StageCount + 1];
        ends[0] = Now();
        counter.NewFrame();
        counter.Start(SetUp);

        scaledFrame.Begin();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.CameraSetup_Above();
        Game::SetUpLighting();
        game.water.RenderPasses();
        glFinish();
        // Reflection bound, refraction bound, window bound again; a pass left out
        // ends where the one before it ended.
        bindingTimes.push_back(Now());
        ends[SetUp + 1] = bindingTimes.front();
        ends[Reflection + 1] = bindingTimes[std::min<std::size_t>(1, bindingTimes.size() - 1)];
        ends[Refraction + 1] = bindingTimes[std::min<std::size_t>(2, bindingTimes.size() - 1)];
        counter.Start(Surface);

        // Without the refraction the window scene draws the surface in its midst.
        if (game.water.Refraction()) {
            game.water.DrawSurface();
        }
        glFinish();
        ends[Surface + 1] = Now();
        counter.Start(WindowScene);

        game.DrawWindowScene();
        glFinish();
        ends[WindowScene + 1] = Now();
        counter.Start(ScaleUp);

        scaledFrame.End();
        glFinish();
        ends[ScaleUp + 1] = Now();
        counter.Start(Overlay);

        session.DrawOverlay();
        glFinish();
        ends[Overlay + 1] = Now();
        counter.Stop();

        session.Tick(FrameStep);
        session.ProcessMouse(MouseState());
        ends[TickAndInput + 1] = Now();

        window.SwapBuffers();
        ends[Swap + 1] = Now();

        if (frame >= options.warmUp) {
            for (int stage = 0; stage < StageCount; ++stage) {
                stages[stage].Add(ends[stage], ends[stage + 1]);
            }
            for (int stage = SetUp; stage <= Overlay; ++stage) {
                counter.AddTo(stage, stages[stage]);
            }
        }
        play.TopUp();
    }
    return stages;
}

// The ways a frame drawn at drawnWidth x drawnHeight could reach the whole
// window: the game's nearest blit, a linear blit, and a quad textured with the
// frame (which would need a colour texture instead of a renderbuffer) filtered
// either way. Each is timed alone, the pipeline finished after every copy, from
// a copy of one frame of the game at the render scale; with --screenshot each
// way's picture is written beside the screenshot, named after the way.
struct ScaleUpWay {
    const char* name;
    const char* fileSuffix;
    bool blit;
    GLint filter;
};
const ScaleUpWay ScaleUpWays[] = {
    {"blit, nearest (the game's)", "-blit-nearest", true, GL_NEAREST},
    {"blit, linear", "-blit-linear", true, GL_LINEAR},
    {"textured quad, linear", "-quad-linear", false, GL_LINEAR},
    {"textured quad, nearest", "-quad-nearest", false, GL_NEAREST},
};
constexpr std::size_t ScaleUpCount = sizeof(ScaleUpWays) / sizeof(ScaleUpWays[0]);

void WriteWindowPicture(const Options& options, const std::string& file)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(options.width) * options.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, options.width, options.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Image::FromBottomUpRows(options.width, options.height, rgba).WritePng(file, PngPacking::Small);
}

std::vector<Samples> MeasureScaleUps(BenchmarkWindow& window, PlaySession& session, const Options& options)
{
    const ScaledFrame& scaledFrame = session.GetScaledFrame();
    const int drawnWidth = scaledFrame.DrawnWidth();
    const int drawnHeight = scaledFrame.DrawnHeight();
    // The frame as DrawFrame draws it, copied before its own scale-up.
    scaledFrame.Begin();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    session.GetGame().Draw();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, drawnWidth, drawnHeight, 0);
    scaledFrame.End();
    FramebufferObject image;
    image.AttachTexture(GL_TEXTURE_2D, texture);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<Samples> samples(ScaleUpCount);
    for (std::size_t way = 0; way < ScaleUpCount; ++way) {
        const ScaleUpWay& scaleUp = ScaleUpWays[way];
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, scaleUp.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, scaleUp.filter);
        for (int frame = 0; frame < options.warmUp + options.frames; ++frame) {
            glFinish();
            const Stamp start = Now();
            if (scaleUp.blit) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, image.id);
                glBlitFramebuffer(0, 0, drawnWidth, drawnHeight, 0, 0, options.width, options.height,
                                  GL_COLOR_BUFFER_BIT, static_cast<GLenum>(scaleUp.filter));
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            } else {
                glBegin(GL_QUADS);
                glTexCoord2f(0.0f, 0.0f);
                glVertex2f(-1.0f, -1.0f);
                glTexCoord2f(1.0f, 0.0f);
                glVertex2f(1.0f, -1.0f);
                glTexCoord2f(1.0f, 1.0f);
                glVertex2f(1.0f, 1.0f);
                glTexCoord2f(0.0f, 1.0f);
                glVertex2f(-1.0f, 1.0f);
                glEnd();
            }
            glFinish();
            if (frame >= options.warmUp) {
                samples[way].Add(start, Now());
            }
            if (frame + 1 == options.warmUp + options.frames && !options.screenshot.empty()) {
                const std::string& shot = options.screenshot;
                const std::size_t dot = shot.rfind('.');
                WriteWindowPicture(options, shot.substr(0, dot) + scaleUp.fileSuffix + ".png");
            }
            window.SwapBuffers();
        }
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    return samples;
}

// The frame as the window shows it, from the back buffer before the swap.
void WriteScreenshot(PlaySession& session, const Options& options)
{
    session.DrawFrame();
    WriteWindowPicture(options, options.screenshot);
}

void PrintRow(const char* name, const Samples& samples)
{
    std::printf("%-26s %9.2f %9.2f %9.2f\n", name, Median(samples.wall), Percentile(samples.wall, 0.9),
                Median(samples.cpu));
}

// Thousands of pixels, or blanks for a stage that draws nothing.
void PrintShaded(const Samples& stage)
{
    if (stage.shaded.empty()) {
        std::printf(" %12s", "");
    } else {
        std::printf(" %11.0fk", Median(stage.shaded));
    }
}

// One measurement of the game as it plays and one with the levers off.
struct Measurement {
    Samples frames;
    std::vector<Samples> stages;
};

void Report(const Options& options, const Samples& baseline, const Measurement& levers, const Measurement& noLevers,
            bool soundPlayed)
{
    const Samples& frames = levers.frames;
    const std::vector<Samples>& stages = levers.stages;
    double load[1] = {0.0};
    getloadavg(load, 1);
    std::printf("lagunar frame benchmark: %d x %d, %d frames after %d warm-up frames, load average %.2f\n",
                options.width, options.height, options.frames, options.warmUp, load[0]);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("sound: %s\n\n", soundPlayed ? "played on OpenAL Soft's default device"
                                             : "off, no audio device (ALSOFT_DRIVERS=null gives one)");
    std::printf("%-26s %9s %9s %9s\n", "milliseconds", "median", "90th pct", "cpu");
    PrintRow("clear and swap", baseline);
    PrintRow(options.hud ? "whole frame" : "whole frame without hud", frames);
    std::printf("  %.1f frames per second, %.1f times the clear-and-swap baseline\n", 1000.0 / Median(frames.wall),
                Median(frames.wall) / Median(baseline.wall));
    PrintRow("whole frame, levers off", noLevers.frames);
    std::printf("  %.1f times the baseline; the levers save %.1f%% of the frame\n\n",
                Median(noLevers.frames.wall) / Median(baseline.wall),
                100.0 * (1.0 - Median(frames.wall) / Median(noLevers.frames.wall)));

    double total = 0.0;
    for (const Samples& stage : stages) {
        total += Median(stage.wall);
    }
    std::printf("stages, the pipeline finished after each:\n");
    std::printf("%-26s %9s %9s %9s %7s %12s %12s %12s\n", "milliseconds", "median", "90th pct", "cpu", "share",
                "shaded px", "levers off", "shaded px");
    double totalWithout = 0.0;
    for (int stage = 0; stage < StageCount; ++stage) {
        const Samples& without = noLevers.stages[stage];
        totalWithout += Median(without.wall);
        std::printf("%-26s %9.2f %9.2f %9.2f %6.1f%%", StageNames[stage], Median(stages[stage].wall),
                    Percentile(stages[stage].wall, 0.9), Median(stages[stage].cpu),
                    100.0 * Median(stages[stage].wall) / total);
        PrintShaded(stages[stage]);
        std::printf(" %12.2f", Median(without.wall));
        PrintShaded(without);
        std::printf("\n");
    }
    std::printf("%-26s %9.2f %9s %9s %7s %12s %12.2f\n", "sum of the medians", total, "", "", "", "", totalWithout);
}

// The chosen detail beside the default detail of the same run.
void ReportDetail(const Options& options, int drawnWidth, int drawnHeight, const Measurement& defaults,
                  const Measurement& detail, const std::vector<Samples>& scaleUps)
{
    std::printf("\ndetail: water images %d texels, render scale %d%% (the 3D frame drawn at %d x %d),\n"
                "refraction %s, water images every%s frame, %d%% of the effect particles,\n"
                "%s scenery\n",
                options.waterImageSize, options.renderScale, drawnWidth, drawnHeight,
                options.refraction ? "drawn" : "off", options.waterEveryFrame ? "" : " second", options.effectParticles,
                options.detailedScenery ? "detailed" : "low-polygon");
    std::printf("%-26s %9s %9s %9s\n", "milliseconds", "median", "90th pct", "cpu");
    PrintRow("whole frame, default", defaults.frames);
    PrintRow("whole frame, this detail", detail.frames);
    std::printf("  %.1f frames per second, %.2f times the default frame\n\n", 1000.0 / Median(detail.frames.wall),
                Median(detail.frames.wall) / Median(defaults.frames.wall));
    std::printf("%-26s %9s %12s %12s %12s\n", "stages, milliseconds", "median", "shaded px", "default", "shaded px");
    double shaded = 0.0;
    double shadedDefault = 0.0;
    for (int stage = 0; stage < StageCount; ++stage) {
        std::printf("%-26s %9.2f", StageNames[stage], Median(detail.stages[stage].wall));
        PrintShaded(detail.stages[stage]);
        std::printf(" %12.2f", Median(defaults.stages[stage].wall));
        PrintShaded(defaults.stages[stage]);
        std::printf("\n");
        if (!detail.stages[stage].shaded.empty()) {
            shaded += Median(detail.stages[stage].shaded);
            shadedDefault += Median(defaults.stages[stage].shaded);
        }
    }
    std::printf("%-26s %9s %11.0fk %12s %11.0fk\n", "shaded pixels in all", "", shaded, "", shadedDefault);
    if (scaleUps.empty()) {
        return;
    }
    std::printf("\nscale-up to the window, each way alone:\n%-26s %9s %9s %9s\n", "milliseconds", "median", "90th pct",
                "cpu");
    for (std::size_t way = 0; way < ScaleUpCount; ++way) {
        PrintRow(ScaleUpWays[way].name, scaleUps[way]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--full-hd] [--frames N] [--warm-up N] [--explosion] [--without-hud] "
                     "[--water-image-size 512|256|128] [--render-scale 25..100] [--without-refraction] "
                     "[--water-every-second-frame] [--effect-particles 10..100] [--low-polygon-scenery] "
                     "[--screenshot FILE.png]\n",
                     argv[0]);
        return 2;
    }
    try {
        BenchmarkWindow window(options.width, options.height, true);
        Samples baseline;
        Measurement levers;
        Measurement noLevers;
        bool soundPlayed = false;
        Measurement detail;
        std::vector<Samples> scaleUps;
        int drawnWidth = 0; // pixels of the 3D frame at the chosen detail
        int drawnHeight = 0;
        {
            // The game's progress lines (models, every new ball) would bury the report.
            MutedStandardOutput muted;
            PlayerSettings settings;
            settings.showHud = options.hud;
            // The table would be the build folder's, and no game here ends.
            settings.highScores = false;
            PlaySession session(settings, FrontEnd());
            session.Resize(options.width, options.height);
            soundPlayed = session.Sound().HasDevice();
            ScriptedPlay play(session.GetGame(), DemoLevel, BallsInPlay, options.explosions);
            baseline = MeasureClearAndSwap(window, options);
            levers.frames = MeasureWholeFrames(window, session, play, options);
            levers.stages = MeasureStages(window, session, play, options);
            SetLevers(session.GetGame(), false);
            noLevers.frames = MeasureWholeFrames(window, session, play, options);
            noLevers.stages = MeasureStages(window, session, play, options);
            SetLevers(session.GetGame(), true);
            if (options.DetailChosen()) {
                OptionValues values = session.CurrentOptions();
                values.settings.waterImageSize = options.waterImageSize;
                values.settings.renderScale = options.renderScale;
                values.settings.waterRefraction = options.refraction;
                values.settings.waterEveryFrame = options.waterEveryFrame;
                values.settings.effectParticles = options.effectParticles;
                values.settings.detailedScenery = options.detailedScenery;
                session.ApplyOptions(values);
                drawnWidth = session.GetScaledFrame().DrawnWidth();
                drawnHeight = session.GetScaledFrame().DrawnHeight();
                detail.frames = MeasureWholeFrames(window, session, play, options);
                detail.stages = MeasureStages(window, session, play, options);
                if (options.renderScale < 100) {
                    scaleUps = MeasureScaleUps(window, session, options);
                }
            }
            if (!options.screenshot.empty()) {
                WriteScreenshot(session, options);
            }
        }
        Report(options, baseline, levers, noLevers, soundPlayed);
        if (options.DetailChosen()) {
            ReportDetail(options, drawnWidth, drawnHeight, levers, detail, scaleUps);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "frame benchmark: %s\n", error.what());
        return 1;
    }
    return 0;
}
