#include "ScaledFrame.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr int FullScale = 100; // percent

// A share of a window's side, never less than a pixel.
int ScaledSide(int side, int renderScale)
{
    return std::max(1, static_cast<int>(std::lround(side * renderScale / static_cast<double>(FullScale))));
}

} // namespace

// The colour and depth images the frame is drawn into, and their framebuffer.
// Renderbuffers, not textures: the image is only ever copied, never sampled.
struct ScaledFrame::Image {
    Image(int width, int height)
    {
        GLuint renderbuffers[2] = {};
        glGenRenderbuffers(2, renderbuffers);
        colour = renderbuffers[0];
        depth = renderbuffers[1];
        GLint bound = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
        target.AttachRenderbuffer(colour, GL_COLOR_ATTACHMENT0_EXT);
        target.AttachRenderbuffer(depth, GL_DEPTH_ATTACHMENT_EXT);
    }
    // The framebuffer, deleted after this body, still holds the deleted renderbuffers until then.
    ~Image()
    {
        const GLuint renderbuffers[2] = {colour, depth};
        glDeleteRenderbuffers(2, renderbuffers);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    GLuint colour = 0;
    GLuint depth = 0;
    FramebufferObject target;
};

ScaledFrame::ScaledFrame() = default;

ScaledFrame::~ScaledFrame() = default;

void ScaledFrame::Resize(int width, int height, int renderScale)
{
    assert(width > 0 && height > 0 && renderScale > 0 && renderScale <= FullScale);
    const int newWidth = ScaledSide(width, renderScale);
    const int newHeight = ScaledSide(height, renderScale);
    const bool scaled = renderScale < FullScale;
    windowWidth = width;
    windowHeight = height;
    if (scaled == (image != nullptr) && newWidth == drawnWidth && newHeight == drawnHeight) {
        return;
    }
    drawnWidth = newWidth;
    drawnHeight = newHeight;
    // The old image goes before the new one is made, so a change never holds two.
    image.reset();
    if (scaled) {
        image = std::make_unique<Image>(drawnWidth, drawnHeight);
    }
}

void ScaledFrame::Begin() const
{
    if (image == nullptr) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, image->target.id);
    glViewport(0, 0, drawnWidth, drawnHeight);
}

// The window is framebuffer 0 in both front ends (GLFW's window, QGLWidget).
// Nearest, not linear: on a software driver the linear blit costs nearly twice
// as much (some 2 ms of a Low frame at 1024 x 768) and only softens the edges;
// a textured quad costs more either way.
void ScaledFrame::End() const
{
    if (image == nullptr) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image->target.id);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, drawnWidth, drawnHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
}

int ScaledFrame::DrawnWidth() const
{
    return drawnWidth;
}

int ScaledFrame::DrawnHeight() const
{
    return drawnHeight;
}
