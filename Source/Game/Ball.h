#pragma once
// The ball: a moving entity with a cube-shaped box of edge 0.4 that bounces off
// whatever it runs into (all of that happens in the movement step and in the
// obstacles' reactions). It is drawn as a triangle sphere that mirrors the sky
// through reflection-mapped texture coordinates. Each ball owns a shader program,
// a cube-map target and its sphere's display list, so a context must be current
// while one is built or deleted.

#include "DisplayList.h"
#include "Entity.h"
#include "FramebufferObject.h"
#include "Shader.h"

#include <GL/glew.h>

class Ball : public MoveableEntity {
  public:
    Ball(float vx, float vy, float vz);

    void Draw() override;

    // The sky as a cube map, shared by every ball; loaded with the first ball and
    // kept for the whole run like every other texture.
    static GLuint environmentCubeMap;

    float radius = 0.2f; // world units; the sphere and the box are made with it
    DisplayList sphere;
    Shader shader;
    CubeMapTarget environmentTarget;
};
