#include "Water.h"

#include "Game.h"
#include "ResourcesPath.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr int GridQuads = 100;       // quads per side of the surface grid
constexpr float GridStepX = 0.43f;   // world units per quad along x
constexpr double GridStepY = 0.5;    // world units per quad along y
constexpr double GridOrigin = -21.0; // world units, the grid's corner at lowest x and y
// Seconds: about 2000 pi, so that waves whose speeds are whole thousandths of a
// radian per second run on without a jump when the time wraps.
constexpr float WaveTimePeriod = 6283.18f;

// Plane equations (a, b, c, d) keeping a x + b y + c z + d >= 0.
const GLdouble AboveWater[] = {0.0, 0.0, 1.0, 0.0};
const GLdouble BelowWater[] = {0.0, 0.0, -1.0, 0.0};

constexpr GLint ReflectionUnit = 0;
constexpr GLint RefractionUnit = 1;

// What the surface samples of the two images. Water.vert pulls the grid onto this
// box around the lagoon (world units, in the plane z = 0) and shifts each lookup
// by its ripple, at most RippleStrength texture units along each axis; keep both
// in step with the shader.
constexpr double LagoonLowX = -10.6, LagoonLowY = -18.6;
constexpr double LagoonHighX = 10.6, LagoonHighY = 12.6;
constexpr double RippleStrength = 0.006;

struct PixelBox {
    GLint x = 0;
    GLint y = 0;
    GLsizei width = 0;
    GLsizei height = 0;
};

// The part of the images that the surface, drawn with the current matrices, can
// sample: the screen box of the lagoon widened by the ripple's reach. The surface
// takes each texel at its own place on the screen, so the images need nothing
// outside it. The whole image when a corner of the lagoon lies behind the eye.
PixelBox SampledPart(GLsizei imageSize)
{
    const double size = imageSize;
    // Texels: the ripple, and one more for the linear filter's neighbour.
    const double sampledMargin = RippleStrength * size + 1.0;
    GLdouble modelView[16] = {};
    GLdouble projection[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double lowX = size, lowY = size, highX = 0.0, highY = 0.0;
    for (const double x : {LagoonLowX, LagoonHighX}) {
        for (const double y : {LagoonLowY, LagoonHighY}) {
            double eye[4] = {};
            for (int row = 0; row < 4; ++row) {
                eye[row] = modelView[row] * x + modelView[4 + row] * y + modelView[12 + row];
            }
            double clip[4] = {};
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 4; ++column) {
                    clip[row] += projection[4 * column + row] * eye[column];
                }
            }
            if (clip[3] <= 0.0) {
                return {0, 0, imageSize, imageSize};
            }
            const double textureX = (clip[0] / clip[3] + 1.0) * 0.5 * size;
            const double textureY = (clip[1] / clip[3] + 1.0) * 0.5 * size;
            lowX = std::min(lowX, textureX);
            highX = std::max(highX, textureX);
            lowY = std::min(lowY, textureY);
            highY = std::max(highY, textureY);
        }
    }
    const auto texel = [size](double value) { return static_cast<GLint>(std::clamp(value, 0.0, size)); };
    PixelBox box;
    box.x = texel(std::floor(lowX - sampledMargin));
    box.y = texel(std::floor(lowY - sampledMargin));
    box.width = std::max(0, texel(std::ceil(highX + sampledMargin)) - box.x);
    box.height = std::max(0, texel(std::ceil(highY + sampledMargin)) - box.y);
    return box;
}

void CropTo(const PixelBox& box)
{
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
}

GLuint CreateTargetTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    return texture;
}

// Coordinates are formed in double precision and rounded once, to float.
float GridX(int i)
{
    return static_cast<float>(static_cast<double>(GridStepX) * i + GridOrigin);
}

float GridY(int j)
{
    return static_cast<float>(GridStepY * j + GridOrigin);
}

// Wound counter-clockwise seen from above, so back-face culling hides the
// surface from below.
void EmitGrid()
{
    glBegin(GL_QUADS);
    for (int i = 0; i < GridQuads; ++i) {
        const float x0 = GridX(i);
        const float x1 = GridX(i + 1);
        for (int j = 0; j < GridQuads; ++j) {
            const float y0 = GridY(j);
            const float y1 = GridY(j + 1);
            glVertex3f(x0, y0, 0.0f);
            glVertex3f(x1, y0, 0.0f);
            glVertex3f(x1, y1, 0.0f);
            glVertex3f(x0, y1, 0.0f);
        }
    }
    glEnd();
}

} // namespace

Water::Water(Game* game) : game(game), grid(EmitGrid)
{
    reflectionTexture = CreateTargetTexture();
    refractionTexture = CreateTargetTexture();
    glGenRenderbuffers(1, &depthRenderbuffer);
    AllocateTargetStorage();
    glBindTexture(GL_TEXTURE_2D, 0);

    reflectionTarget.AttachTexture(GL_TEXTURE_2D, reflectionTexture, GL_COLOR_ATTACHMENT0_EXT, 0, 0);
    reflectionTarget.AttachRenderbuffer(depthRenderbuffer, GL_DEPTH_ATTACHMENT_EXT);
    refractionTarget.AttachTexture(GL_TEXTURE_2D, refractionTexture, GL_COLOR_ATTACHMENT0_EXT, 0, 0);
    refractionTarget.AttachRenderbuffer(depthRenderbuffer, GL_DEPTH_ATTACHMENT_EXT);
    FramebufferObject::Unbind();

    try {
        shader.Load(ResourcesPath + "Water.vert", ResourcesPath + "Water.frag");
    } catch (...) {
        // A constructor that throws runs no destructor.
        DeleteTargetStorage();
        throw;
    }
}

// The members go after this body: the shaders, then both framebuffers, which
// still hold the deleted textures until they are deleted themselves.
Water::~Water()
{
    DeleteTargetStorage();
}

// Left bound on purpose: nothing relies on the renderbuffer binding afterwards.
void Water::AllocateTargetStorage()
{
    for (const GLuint texture : {reflectionTexture, refractionTexture}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, imageSize, imageSize, 0, GL_RGBA, GL_BYTE, nullptr);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, imageSize, imageSize);
}

void Water::SetImageSize(int size)
{
    assert((size == 512 || size == 256 || size == 128) && "the settings admit these sizes alone");
    if (size == imageSize) {
        return;
    }
    imageSize = size;
    // New storage for the same textures and renderbuffer, which both targets keep attached.
    glPushAttrib(GL_TEXTURE_BIT);
    AllocateTargetStorage();
    glPopAttrib();
    // The new storage holds nothing yet.
    RedrawPasses();
}

void Water::SetRefraction(bool on)
{
    if (!on && !seeThroughShader) {
        seeThroughShader.emplace();
        try {
            seeThroughShader->Load(ResourcesPath + "Water.vert", ResourcesPath + "SeeThroughWater.frag");
        } catch (...) {
            // Kept only once loaded, so that the pass stays on and a later switch tries again.
            seeThroughShader.reset();
            throw;
        }
    }
    if (on && !refraction) {
        RedrawPasses();
    }
    refraction = on;
}

bool Water::Refraction() const
{
    return refraction;
}

void Water::RedrawPasses()
{
    framesToPasses = 0;
}

int Water::ImageSize() const
{
    return imageSize;
}

void Water::DeleteTargetStorage()
{
    glDeleteRenderbuffers(1, &depthRenderbuffer);
    glDeleteTextures(1, &refractionTexture);
    glDeleteTextures(1, &reflectionTexture);
}

void Water::RenderPasses()
{
    assert(game != nullptr && "a water built without a game can draw its surface, not its passes");
    assert(passInterval >= 1);
    if (framesToPasses > 0) {
        --framesToPasses;
        return;
    }
    framesToPasses = passInterval - 1;
    const PixelBox sampled = SampledPart(imageSize);
    // Where the caller draws its frame: the window, or the image that a lower
    // render scale draws the frame into before it is scaled up.
    GLint frameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBuffer);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CLIP_PLANE0);

    reflectionTarget.Bind();
    glEnable(GL_NORMALIZE);
    glPushMatrix();
    glScalef(1.0f, 1.0f, -1.0f);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, imageSize, imageSize);
    // Given under the mirror, so the plane is taken in the scene's own coordinates:
    // what lies above the water survives and is drawn mirrored below it.
    glClipPlane(GL_CLIP_PLANE0, AboveWater);
    // The mirror reverses the winding of every polygon.
    glCullFace(GL_FRONT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Only after the clear: llvmpipe clears a whole image at once, but a cropped
    // clear goes pixel by pixel through its fragment stage.
    if (cropPasses) {
        CropTo(sampled);
    }
    game->DrawScene();
    glDisable(GL_SCISSOR_TEST);
    glCullFace(GL_BACK);
    glPopAttrib();
    glPopMatrix();

    if (refraction) {
        refractionTarget.Bind();
        glEnable(GL_NORMALIZE);
        glPushMatrix();
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(0, 0, imageSize, imageSize);
        glClipPlane(GL_CLIP_PLANE0, BelowWater);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (cropPasses) {
            CropTo(sampled);
        }
        game->DrawScene();
        glDisable(GL_SCISSOR_TEST);
        glPopAttrib();
        glPopMatrix();
    }

    glDisable(GL_CLIP_PLANE0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(frameBuffer));
}

void Water::DrawSurface()
{
    Shader& program = refraction ? shader : *seeThroughShader;
    program.Bind();
    try {
        program.SetUniform("ReflectionTex", ReflectionUnit);
        if (refraction) {
            program.SetUniform("RefractionTex", RefractionUnit);
        }
    } catch (...) {
        // Without its samplers the program cannot draw; the fixed-function
        // pipeline must not stay replaced by it for whatever the caller draws next.
        Shader::Unbind();
        throw;
    }
    try {
        program.SetUniform("u_WaveTime", waveTime);
    } catch (...) {
        // Optional: a program without waves still draws a still surface.
    }
    try {
        program.SetUniform("u_HalfTexel", 0.5f / static_cast<float>(imageSize));
    } catch (...) {
        // Optional: a program that never looks past the images' edges needs no margin.
    }

    glActiveTexture(GL_TEXTURE0 + ReflectionUnit);
    glBindTexture(GL_TEXTURE_2D, reflectionTexture);
    if (refraction) {
        glActiveTexture(GL_TEXTURE0 + RefractionUnit);
        glBindTexture(GL_TEXTURE_2D, refractionTexture);
        glActiveTexture(GL_TEXTURE0);
        grid.Call();
    } else {
        // The see-through shader's colour comes premultiplied by its opacity.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        grid.Call();
        glDisable(GL_BLEND);
    }

    Shader::Unbind();
}

void Water::Update(float seconds)
{
    waveTime += seconds;
    // A time exactly at the period stays.
    if (waveTime > WaveTimePeriod) {
        waveTime -= WaveTimePeriod;
    }
}
