#pragma once
// The moments of play that the player is told of for a short while after they
// happen: a level has started, a ball was lost, the sound was switched. The
// clock hears every event of play and keeps those that are news; the overlay
// asks which one is news now. A newer moment replaces an older one, and a lost
// game ends all news, since the game's end is told for as long as it lasts. The
// clock runs on game time, so whoever advances it stops it during a pause.

struct GameEvent;

// SoundOff and SoundOn answer the player's mute key, which is no event of play.
enum class Moment { None, LevelStarted, BallLost, SoundOff, SoundOn };

class MomentClock {
public:
    void Hear(const GameEvent& event);
    void Announce(Moment moment);
    void Advance(float dt);
    void Forget();
    // The latest moment while it is still news, else Moment::None.
    Moment Current() const;

private:
    Moment latest = Moment::None;
    float secondsLeft = 0.0f;
};
