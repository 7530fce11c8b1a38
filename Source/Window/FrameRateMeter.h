#pragma once
// The frame rate a player is shown: the median of the frames of the last second,
// which one slow frame (a level being built) does not swing the way a mean would.
// Fed with each frame's duration by the front end; needs no OpenGL.

#include <deque>

class FrameRateMeter {
public:
    void AddFrame(double seconds);
    // Frames per second, 0 before the first frame.
    double FramesPerSecond() const;

private:
    std::deque<double> frames; // seconds each, the newest last, at most a second's worth
    double total = 0.0;        // seconds, of frames
};
