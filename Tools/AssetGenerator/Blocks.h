#pragma once
// The blocks of the field: the plain block ("Block/Block.obj"), tinted by its
// hit points through the current colour and so painted near white, and the
// launcher block ("LauncherBlock/LauncherBlock.obj"), blue steel with an arrow
// and a ball on top. The dynamite and the barrel (Props.h) fill the same cell.
//
// A block model's bounding box is its collision box, placed at the cell's
// corner: it starts at the model's origin in x and y and stays a little inside
// the cell, so neighbours never touch and the box's centre is the block's
// centre. In z it reaches below and above the water plane, so that balls at
// the plane and balls launched from half the box's height both run into it.

#include "Vec3.h"

#include <string>

// The cell every block model fills, in world units.
constexpr float BlockWidth = 0.95f;
constexpr float BlockDepth = 0.45f;
constexpr float BlockBottom = -0.25f;
constexpr float BlockTop = 0.45f;

void WriteBlock(const std::string& resources);
void WriteLauncherBlock(const std::string& resources);
