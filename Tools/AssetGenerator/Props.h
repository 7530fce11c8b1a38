#pragma once
// The two block models that are not masonry: a bundle of dynamite with its fuse
// ("ExplosionBlock/Dynamite.obj"), lying along x, and a pair of wooden casks
// holding a bonus coin ("ExtraBlock/Barrel.obj"). Both fill a block's cell (Blocks.h).

#include <string>

void WriteDynamite(const std::string& resources);
void WriteBarrel(const std::string& resources);
