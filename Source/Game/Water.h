#pragma once
// The animated water surface in the plane z = 0. Each frame the scene is drawn
// twice more into square textures (512 texels a side unless the player chose a
// smaller size), mirrored and clipped above the plane (the reflection) and clipped
// below it (the refraction), and a grid of quads is then drawn with the water
// shader reading both. Exactly one per `Game`, built and destroyed with it while
// its OpenGL context is current: the water owns both textures, the depth
// renderbuffer the two targets share and the grid's display list, and deletes them.

#include "DisplayList.h"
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

    // Leaves the framebuffer it found bound, the matrices and viewport as found and
    // the scissor test disabled; GL_NORMALIZE is left enabled.
    void RenderPasses();
    // Leaves the reflection texture bound on unit 0 and the refraction texture on unit 1.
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

private:
    void AllocateTargetStorage();
    void DeleteTargetStorage();

    int imageSize = 512; // texels a side
};
