#pragma once
// The animated water surface in the plane z = 0. Each frame the scene is drawn
// twice more into 512 x 512 textures, mirrored and clipped above the plane (the
// reflection) and clipped below it (the refraction), and a grid of quads is then
// drawn with the water shader reading both. Exactly one per `Game`, built and
// destroyed with it while its OpenGL context is current: the water owns both
// textures and the depth renderbuffer the two targets share, and deletes them.

#include "FramebufferObject.h"
#include "Shader.h"

#include <GL/glew.h>

class Game;

class Water {
  public:
    // The game's DrawScene is what the two passes render; it is not owned.
    explicit Water(Game* game);
    ~Water();
    Water(const Water&) = delete;
    Water& operator=(const Water&) = delete;

    // Leaves the window's framebuffer bound, the matrices and viewport as found and
    // the scissor test disabled; GL_NORMALIZE is left enabled.
    void RenderPasses();
    // Leaves the reflection texture bound on unit 0 and the refraction texture on unit 1.
    void DrawSurface();
    void Update(float seconds);

    Game* game = nullptr;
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

  private:
    void DeleteTargetStorage();
};
