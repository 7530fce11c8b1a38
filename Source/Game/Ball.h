#pragma once
// The ball: a moving entity with a cube-shaped box of edge 0.4 that bounces off
// whatever it runs into (all of that happens in the movement step and in the
// obstacles' reactions). It is drawn as a triangle sphere that mirrors the sky
// through reflection-mapped texture coordinates. Each ball owns a shader program
// and a cube-map target, so a context must be current while one is built or deleted.

#include "DisplayList.h"
#include "Entity.h"
#include "FramebufferObject.h"
#include "Shader.h"

#include <GL/glew.h>

#include <optional>

class Ball : public MoveableEntity {
public:
    Ball(float vx, float vy, float vz);

    void Draw() override;

    // The sky as a cube map, shared by every ball; loaded with the first ball and
    // kept for the whole run like every other texture.
    static GLuint environmentCubeMap;
    // The sphere's display list, shared by every ball: compiled when a ball is
    // first drawn, so that a new ball compiles nothing, and deleted with the
    // `Game` while its context is current.
    static std::optional<DisplayList> sphere;

    float radius = 0.2f; // world units; the box, and the first ball's sphere, are made with it
    Shader shader;
    CubeMapTarget environmentTarget;
};
