#pragma once
// The game's icon for the desktop's menus: the lagoon under a desert sky with a
// row of blocks, a ball and the paddle, on a rounded square. Written as
// "<folder>/hicolor/<size>x<size>/apps/lagunar.png" for each size the desktop
// themes look up, so the folder can be installed as the icon theme's root, and
// once more among the game's data as "Icon/lagunar.png", where the programs find
// it for their windows.

#include <string>

void WriteIcons(const std::string& iconsFolder);
void WriteWindowIcon(const std::string& resources);
