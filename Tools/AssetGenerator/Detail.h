#pragma once
// The oasis models are written twice: in full, and with fewer polygons for the
// game's lower detail, where a software OpenGL driver spends much of a frame
// transforming vertices. Both versions put every dune, rock and plant in the
// same place, drawing the same random numbers, and share their textures.

#include <string>

enum class Detail { Full, Low };

// The file name, without extension, of the model called name at this detail.
inline std::string ModelName(const std::string& name, Detail detail)
{
    return detail == Detail::Full ? name : name + "-low";
}
