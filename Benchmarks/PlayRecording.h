#pragma once
// A recorded game for the play benchmark: the player's input at every tick (the
// mouse's sideways step in window pixels, and whether the button was down, which
// launches a ball when one waits) with what makes the game repeat itself: the
// seed of the C library's random numbers, which place the blocks' wobble and aim
// the launchers' payloads and the effects' particles, the level played and the
// game time of a tick. Replayed by the same calls with the same seed, the game
// goes exactly the same way, so it ends on the score noted here.
//
// The file is text: a few "key value" lines, then "input" and one line per run
// of equal ticks, "count step button" (button 1 for down); '#' starts a comment.

#include <iosfwd>
#include <string>
#include <vector>

struct TickInput {
    int mouseStep = 0; // window pixels to the right, negative to the left
    bool button = false;

    bool operator==(const TickInput& other) const { return mouseStep == other.mouseStep && button == other.button; }
};

struct PlayRecording {
    unsigned seed = 1;     // for std::srand
    int level = 0;         // the level the game starts on
    float tickStep = 0.0f; // seconds of game time per tick
    int finalScore = 0;    // the score after the last tick
    std::vector<TickInput> ticks;
};

// Throws std::runtime_error, naming the file and the line, on anything it cannot read.
PlayRecording ReadPlayRecording(const std::string& path);
void WritePlayRecording(const PlayRecording& recording, const std::string& path);
