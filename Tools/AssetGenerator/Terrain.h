#pragma once
// The oasis ground ("Oasis/terrain.obj"): a lagoon basin under the field whose
// sandy banks and rocks rise exactly where the field's invisible walls stand
// (x = -10 and x = 10, and y = 12 at the far end), so a ball is seen to bounce
// off the shore; dunes all around out to the edge of the sky dome. Everything
// the water plane (z = 0 over x -21..22, y -21..29) does not cover stays above
// it, and under the water the sand slopes down for the refraction to show.

#include <string>

// How far (x, y) lies outside the lagoon's shore line, in world units; negative inside.
float LagoonDistance(float x, float y);

// The ground's height at (x, y), for whatever stands on it.
float TerrainHeight(float x, float y);

void WriteTerrain(const std::string& resources);
