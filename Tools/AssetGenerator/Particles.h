#pragma once
// The particle sprites ("Particles/Rauch.png", "Particles/Sparkle.png",
// "Particles/Fire.png"): camera-facing quads modulate them by the effect's
// colour and fading alpha, so each is light in colour and shaped by its alpha
// channel, fading to nothing well inside its square.

#include <string>

void WriteParticles(const std::string& resources);
