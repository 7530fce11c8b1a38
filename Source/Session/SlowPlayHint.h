#pragma once
// Whether to tell the player, once in a run, that a lower detail would make the
// game smoother: the frame rate kept under what plays smoothly for a stretch of
// play at High detail. The play session feeds it each frame shown with the rate
// its meter measures, only while the game is played, so paused and held time
// neither counts nor breaks the stretch; a frame at a smooth rate or at another
// detail does. Once given, the hint shows for a few seconds of game time and
// never again in the run. Needs no OpenGL.

class SlowPlayHint {
public:
    // A frame of play shown: its wall-clock seconds, the frame rate measured with
    // it, and whether the detail is High.
    void FrameShown(double seconds, double framesPerSecond, bool highDetail);
    // Game time passing while the hint shows.
    void Advance(float seconds);
    bool IsShown() const;

private:
    double slowSeconds = 0.0; // of play in a row under the smooth rate
    bool given = false;       // in this run
    float showingLeft = 0.0f; // seconds of game time
};
