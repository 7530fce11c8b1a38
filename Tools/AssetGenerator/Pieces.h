#pragma once
// The player's pieces: the paddle, a bamboo raft ("Paddle/Paddle.obj"), and the
// bonus item the barrels release, a gold coin ("Extra01/Extra.obj").
//
// The paddle is centred on its origin in x, about three units wide and thin in
// y, and stays well below y = +1, the place one unit above it where it
// launches balls. Its box spans the heights at which balls and coins fly. The
// coin is small: the game replaces its box with one of +-0.1 anyway. The game
// draws both at z = 0, so the coin carries its own height above the water.

#include <string>

void WritePaddle(const std::string& resources);
void WriteCoin(const std::string& resources);
