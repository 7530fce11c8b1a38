#pragma once
// The low plants of the oasis banks: tufts of dry grass and leafy bushes, each
// a few crossed cards cut out by their textures' alpha. Part of the trees
// model, which the game draws with an alpha test and blending.

#include "Mesh.h"

#include <string>

// Defines the materials "Grass" and "Bush", writes their textures into folder
// (beside the trees model) and adds the plants to mesh.
void AddUndergrowth(Mesh& mesh, const std::string& folder);
