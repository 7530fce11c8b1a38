/*
 * Holds one piece of news and the seconds it has left: `Hear` turns an event into `Announce` or
 * `Forget`, and `Advance` counts down until the news lapses.
 */
#include "MomentClock.h"

#include "GameEventQueue.h"

namespace {

constexpr float LevelStartedNews = 2.0f; // seconds
constexpr float BallLostNews = 1.5f;     // seconds
constexpr float SoundSwitchNews = 1.0f;  // seconds

float NewsDuration(Moment moment)
{
    switch (moment) {
    case Moment::LevelStarted:
        return LevelStartedNews;
    case Moment::BallLost:
        return BallLostNews;
    case Moment::SoundOff:
    case Moment::SoundOn:
        return SoundSwitchNews;
    case Moment::None:
        break;
    }
    return 0.0f;
}

} // namespace

void MomentClock::Hear(const GameEvent& event)
{
    switch (event.kind) {
    case GameEventKind::LevelStarted:
        Announce(Moment::LevelStarted);
        break;
    case GameEventKind::BallLost:
        Announce(Moment::BallLost);
        break;
    case GameEventKind::GameLost:
        Forget();
        break;
    default:
        break;
    }
}

void MomentClock::Announce(Moment moment)
{
    latest = moment;
    // Restarts the countdown even for the same moment: a second ball lost 1 s after the first is
    // news for the full 1.5 s again.
    secondsLeft = NewsDuration(moment);
}

void MomentClock::Advance(float dt)
{
    secondsLeft -= dt;
    // With no news the time goes below zero at each step and is put back here, so it never drifts.
    if (secondsLeft <= 0.0f) {
        Forget();
    }
}

void MomentClock::Forget()
{
    latest = Moment::None;
    secondsLeft = 0.0f;
}

Moment MomentClock::Current() const
{
    return latest;
}
