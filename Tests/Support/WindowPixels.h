#pragma once
// The window framebuffer's pixels as tightly packed RGB rows, bottom row first,
// for comparing frames. Needs a context current.

#include <GL/glew.h>

#include <vector>

inline std::vector<GLubyte> ReadWindowPixels(int width, int height)
{
    std::vector<GLubyte> pixels(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
