#pragma once
// A decent player for the play benchmark's recordings: it launches a ball as
// soon as one waits, keeps the paddle under whatever comes down first (the
// ball, or a bonus coin when no ball is near), foreseeing the bounces off the
// side walls, and meets the ball off-centre so that it goes on towards a block
// still standing, a different one every few seconds. It moves the mouse no
// faster than a hand does. It reads the game and decides one tick's input; the
// game is not changed.

#include "PlayRecording.h"

class Game;

class Autopilot {
public:
    TickInput Decide(const Game& game);

private:
    int ticks = 0; // decided so far; chooses the block aimed at
};
