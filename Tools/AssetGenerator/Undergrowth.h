#pragma once
// The low plants of the oasis banks: tufts of dry grass and leafy bushes, each
// a few crossed cards cut out by their textures' alpha. Part of the trees
// model, which the game draws with an alpha test and blending.

#include "Detail.h"
#include "Mesh.h"

#include <string>

// Writes the plants' textures into folder, beside the trees model.
void WriteUndergrowthTextures(const std::string& folder);

// Defines the materials "Grass" and "Bush" and adds the plants to mesh. The
// lower detail leaves the grass out and gives each bush fewer cards.
void AddUndergrowth(Mesh& mesh, Detail detail);
