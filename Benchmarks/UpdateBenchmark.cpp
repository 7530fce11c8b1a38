// Time per tick of Game::Update on the layout with the most entities, with three
// balls in flight and effects running (a block hit's sparks, an explosion's smoke
// and fires): the particle systems, the wave clock and every entity's movement
// and collision tests. The Game needs an OpenGL context (balls and models make
// OpenGL objects), which a hidden window provides. Each benchmark iteration plays
// ten seconds of game time on a freshly built level; the "per tick" counter is the
// figure to read. A median tick slower than the goal below is reported as an error,
// and the program then ends with status 1.
// Run it in the build folder (it needs Config.cfg and Resources/), on an X display:
//   lagunar_update_benchmark --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "BenchmarkWindow.h"
#include "Game.h"
#include "MutedStandardOutput.h"
#include "ScriptedPlay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

constexpr int LayoutCount = 5; // the levels repeat the game's five layouts
constexpr int BallsInPlay = 3;
constexpr float Tick = 0.02f; // seconds, the Qt program's fixed step
constexpr int TicksPerIteration = 500;
// Balls are sent back up the field this often, before any reaches the loose zone.
constexpr int TicksPerTopUp = 10;
// A thousandth of the game time a tick stands for: the update never shows in a
// frame's time, even on a slow machine with the software renderer.
constexpr double GoalMicrosecondsPerTick = 20.0;

// Google Benchmark prints an error beside the figures and exits with status 0, so
// a script would take a missed goal for a met one.
bool goalMissed = false;

// The level whose layout lists the most entities; the game is left on it.
int BusiestLevel(Game& game)
{
    int busiest = 0;
    std::size_t most = 0;
    for (int level = 0; level < LayoutCount; ++level) {
        game.level = level;
        game.Init();
        if (game.entities.list.size() > most) {
            most = game.entities.list.size();
            busiest = level;
        }
    }
    return busiest;
}

struct Scene {
    BenchmarkWindow window{64, 64, false};
    Game game;
    int level = BusiestLevel(game);
    ScriptedPlay play{game, level, BallsInPlay, true};
};

Scene& SharedScene()
{
    static const std::unique_ptr<Scene> scene = [] {
        MutedStandardOutput muted;
        return std::make_unique<Scene>();
    }();
    return *scene;
}

void GameUpdate(benchmark::State& state)
{
    Scene& scene = SharedScene();
    std::size_t entities = 0;
    // Each tick on its own, for a median that the odd preemption by other work does not move.
    std::vector<double> tickMicros;
    tickMicros.reserve(static_cast<std::size_t>(state.max_iterations) * TicksPerIteration);
    for (auto _ : state) {
        state.PauseTiming();
        {
            MutedStandardOutput muted;
            scene.play.Restart();
        }
        entities = scene.game.entities.list.size();
        state.ResumeTiming();
        for (int tick = 1; tick <= TicksPerIteration; ++tick) {
            const auto start = std::chrono::steady_clock::now();
            scene.game.Update(Tick);
            tickMicros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            if (tick % TicksPerTopUp == 0) {
                // Moves balls and replaces finished effects: no OpenGL work, a few microseconds.
                scene.play.TopUp();
            }
        }
    }
    const auto middle = tickMicros.begin() + static_cast<std::ptrdiff_t>(tickMicros.size() / 2);
    std::nth_element(tickMicros.begin(), middle, tickMicros.end());
    if (*middle > GoalMicrosecondsPerTick) {
        std::ostringstream missed;
        missed << "median tick " << *middle << " microseconds, over the goal of " << GoalMicrosecondsPerTick;
        state.SkipWithError(missed.str().c_str());
        goalMissed = true;
    }
    state.counters["level"] = scene.level;
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["per tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * TicksPerIteration,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// 25,000 ticks per repetition: enough for a stable figure, while the level rebuilds
// (three launcher balls with their cube maps) keep each repetition to seconds.
BENCHMARK(GameUpdate)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (goalMissed) {
        std::cerr << "lagunar_update_benchmark: the median tick missed its goal of " << GoalMicrosecondsPerTick
                  << " microseconds\n";
        return 1;
    }
    return 0;
}
