#include "SlowPlayHint.h"

namespace {

constexpr double SmoothFrameRate = 30.0; // frames per second
constexpr double SlowStretch = 10.0;     // seconds of play under it before the hint
constexpr float HintShown = 6.0f;        // seconds of game time

} // namespace

void SlowPlayHint::FrameShown(double seconds, double framesPerSecond, bool highDetail)
{
    if (!highDetail || framesPerSecond >= SmoothFrameRate) {
        slowSeconds = 0.0;
        return;
    }
    slowSeconds += seconds;
    if (!given && slowSeconds >= SlowStretch) {
        given = true;
        showingLeft = HintShown;
    }
}

void SlowPlayHint::Advance(float seconds)
{
    showingLeft = showingLeft > seconds ? showingLeft - seconds : 0.0f;
}

bool SlowPlayHint::IsShown() const
{
    return showingLeft > 0.0f;
}
