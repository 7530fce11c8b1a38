#include "Water.h"

// Placeholder until the water lands: no passes, no surface.
Water::Water(Game* game) : game(game) {}
Water::~Water() = default;
void Water::RenderPasses() {}
void Water::DrawSurface() {}
void Water::Update(float seconds)
{
    waveTime += seconds;
}
