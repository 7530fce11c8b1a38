#pragma once
// The game's icon for its windows, which window managers show in task bars and
// window switchers. It is a picture, not a part of play: a program whose icon
// file is missing or damaged goes on with a window without one.

#include "ResourcesPath.h"

#include <string>
#include <vector>

inline const std::string WindowIconFile = ResourcesPath + "Icon/lagunar.png";

struct WindowIconPixels {
    int width = 0;                   // pixels; 0 when the icon could not be read
    int height = 0;                  // pixels
    std::vector<unsigned char> rgba; // 8 bits a channel, rows from the top
};

// Reads WindowIconFile; needs the image library that `resourcesManager` sets up.
WindowIconPixels ReadWindowIcon();
