#pragma once
// The boulders of the oasis: a row along each side wall and the far wall, their
// inner faces set on the walls' planes so that a ball is seen to bounce off
// them, bigger ones at the far corners and a few strays on the dunes, and a low
// kerb of stones along the same planes that marks where the field ends. Part of
// the terrain model.

#include "Mesh.h"

#include <string>

// Defines the material "Rock", writes its texture into folder (beside the
// terrain model) and adds the boulders and the kerb to mesh.
void AddRocks(Mesh& mesh, const std::string& folder);
