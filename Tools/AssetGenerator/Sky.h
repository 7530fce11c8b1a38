#pragma once
// The sky: the dome the scene is drawn inside ("SkySphere/SkySphere.obj", a unit
// sphere the game scales by 150 and draws unlit) and the image the balls reflect
// ("Ball/sky.png", used for all six faces of their cube map).

#include <string>

// Both write below resources, the game's Resources/ folder, whose subfolders exist.
void WriteSkySphere(const std::string& resources);
void WriteBallSky(const std::string& resources);
