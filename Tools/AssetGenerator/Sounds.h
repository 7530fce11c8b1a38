#pragma once
// The game's sound effects, synthesised from sine tones and filtered noise and
// written as 16-bit mono FLAC files into "<resources>/Sounds/": knocks of three
// pitches for a ball off a wall, the paddle and a block, a block's clink and its
// crumbling, a deep boom, the launcher's spring, a bright chime, a splash and a
// rising and a falling tune. Each lasts under 1.5 seconds.

#include <string>

void WriteSounds(const std::string& resourcesFolder);
