#pragma once
// The animated water surface in the plane z = 0. Each frame the scene is drawn
// twice more into square textures (512 texels a side unless the player chose a
// smaller size), mirrored and clipped above the plane (the reflection) and clipped
// below it (the refraction), and a grid of quads is then drawn with the water
// shader reading both. Exactly one per `Game`, built and destroyed with it while
// its OpenGL context is current: the water owns both textures, the depth
// renderbuffer the two targets share and the grid's display list, and deletes them.
//
// Two savings for a machine without a GPU, both off by default: without the
// refraction pass the surface is blended over the lagoon floor of the window's
// scene, which must then be drawn before it (see Game::Draw); and the passes may
// run only every few frames, the surface still moving with every frame.

#include "DisplayList.h"
#include "FramebufferObject.h"
#include "Shader.h"

#include <GL/glew.h>

#include <optional>

class Game;

class Water {
public:
    // The game's DrawScene is what the two passes render; it is not owned.
    explicit Water(Game* game);
    ~Water();
    Water(const Water&) = delete;
    Water& operator=(const Water&) = delete;

    // Leaves the framebuffer it found bound, the matrices and viewport as found and
    // the scissor test disabled; GL_NORMALIZE is left enabled. Draws nothing on the
    // frames that passInterval skips.
    void RenderPasses();
    // Leaves the reflection texture bound on unit 0 and, with the refraction pass,
    // the refraction texture on unit 1. Without it the surface is blended over
    // what the framebuffer holds, and blending is left disabled.
    void DrawSurface();
    void Update(float seconds);
    // The side of both images in texels: 512, 256 or 128. A change keeps the
    // OpenGL objects and gives them new storage.
    void SetImageSize(int size);
    int ImageSize() const;

    Game* game = nullptr;
    DisplayList grid;
    GLuint reflectionTexture = 0;
    GLuint refractionTexture = 0;
    GLuint depthRenderbuffer = 0;
    FramebufferObject reflectionTarget;
    FramebufferObject refractionTarget;
    Shader shader;
    float waveTime = 0.0f; // seconds, in [0, WaveTimePeriod] after each Update
    // Whether the passes draw only the part of each image that the surface can
    // sample. The same picture either way; off only to compare pictures and costs.
    bool cropPasses = true;
    // Frames from one drawing of the passes to the next: 1 every frame, 2 every second.
    int passInterval = 1;

    // Whether the scene under the water is drawn into the refraction image; off
    // shows the window's own lagoon floor through a see-through surface instead,
    // whose program is loaded the first time it is needed. Switched back on, the
    // image left stale meanwhile is drawn at the next RenderPasses.
    void SetRefraction(bool on);
    bool Refraction() const;
    // The next RenderPasses draws both images, whatever passInterval skips: after
    // a change that leaves them stale.
    void RedrawPasses();

private:
    void AllocateTargetStorage();
    void DeleteTargetStorage();

    bool refraction = true;
    // A program of its own without the refraction image, so that nothing samples it.
    std::optional<Shader> seeThroughShader;
    int imageSize = 512;    // texels a side
    int framesToPasses = 0; // frames left before RenderPasses draws again
};
