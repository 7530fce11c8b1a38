#pragma once
// The oasis vegetation ("Oasis/trees.obj"): date palms around the lagoon, and
// the grass and bushes of Undergrowth.h. The game draws this model with blending and
// an alpha test of 0.1, so fronds, blades and leaves are cut out by their textures'
// alpha; they are two-sided because the water's mirrored pass sees them from
// below.

#include <string>

void WritePalms(const std::string& resources);
