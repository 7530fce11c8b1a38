#pragma once
// The on-screen display's font: printable ASCII rasterised with FreeType into a
// glyph atlas (a PNG) with the metrics file the game reads beside it.

#include <string>

// fontFile is a TrueType font the build found on this machine.
void WriteHudFont(const std::string& resources, const std::string& fontFile);
