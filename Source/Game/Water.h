#pragma once
// The animated water surface in the plane z = 0. Each frame the scene is drawn
// twice more into 512 x 512 textures, mirrored and clipped above the plane (the
// reflection) and clipped below it (the refraction), and a grid of quads is then
// drawn with the water shader reading both. Exactly one per `Game`, built and
// destroyed with it while its OpenGL context is current.

#include "FramebufferObject.h"
#include "Shader.h"

#include <GL/glew.h>

class Game;

class Water {
public:
    explicit Water(Game* game);
    ~Water();
    Water(const Water&) = delete;
    Water& operator=(const Water&) = delete;

    void RenderPasses();
    void DrawSurface();
    void Update(float seconds);

    Game* game = nullptr;
    GLuint reflectionTexture = 0;
    GLuint refractionTexture = 0;
    GLuint depthRenderbuffer = 0;
    FramebufferObject reflectionTarget;
    FramebufferObject refractionTarget;
    Shader shader;
    float waveTime = 0.0f;  // seconds
};
