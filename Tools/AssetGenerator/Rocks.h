#pragma once
// The boulders of the oasis: a row along each side wall and the far wall, their
// inner faces set on the walls' planes so that a ball is seen to bounce off
// them, bigger ones at the far corners and a few strays on the dunes, and a low
// kerb of stones along the same planes that marks where the field ends. Part of
// the terrain model.

#include "Detail.h"
#include "Mesh.h"

#include <string>

// Writes the rocks' texture into folder, beside the terrain model.
void WriteRockTexture(const std::string& folder);

// Defines the material "Rock" and adds the boulders and the kerb to mesh. At
// the lower detail the boulders are cut from a coarser ball.
void AddRocks(Mesh& mesh, Detail detail);
