#include "Ball.h"

#include "ResourcesManager.h"
#include "ResourcesPath.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

GLuint Ball::environmentCubeMap = 0;
std::optional<DisplayList> Ball::sphere;

namespace {

constexpr int EnvironmentTargetSize = 512; // pixels, each face
constexpr int CubeFaces = 6;
constexpr int BytesPerPixel = 4; // RGBA
// The loop bounds are pi and 2 pi rounded to single precision.
constexpr float Pi = 3.14159265f;        // radians
constexpr float TwoPi = 6.28318531f;     // radians
constexpr float SphereStep = Pi / 20.0f; // radians between rings and between segments

// The sky image, as the texture cache holds it, copied onto all six faces: the sky
// looks the same whichever way the ball mirrors it. RGBA rows always meet the
// default pack alignment. Leaves the sky bound to GL_TEXTURE_2D, as its first load does.
GLuint CreateEnvironmentCubeMap(const std::string& path)
{
    glBindTexture(GL_TEXTURE_2D, resourcesManager.GetTexture(path));
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * BytesPerPixel);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    for (int face = 0; face < CubeFaces; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}

// A point of the sphere, given as its normal and then its position; GL_NORMALIZE
// makes the unnormalised normal usable.
void SphereVertex(float radius, float theta, float phi)
{
    const float x = radius * std::sin(theta) * std::cos(phi);
    const float y = radius * std::sin(theta) * std::sin(phi);
    const float z = radius * std::cos(theta);
    glNormal3f(x, y, z);
    glVertex3f(x, y, z);
}

// 20 rings of 40 segments, two triangles each. The angles are summed step by step
// in single precision, which is what gives exactly these counts against pi and 2 pi.
void EmitSphere(float radius)
{
    float offset = 0.0f;
    for (float theta = 0.0f; theta < Pi; theta += SphereStep) {
        for (float phi = 0.0f; phi < TwoPi; phi += SphereStep) {
            glBegin(GL_TRIANGLES);
            SphereVertex(radius, theta, phi + offset);
            SphereVertex(radius, theta + SphereStep, phi + SphereStep / 2.0f + offset);
            SphereVertex(radius, theta, phi + SphereStep + offset);
            SphereVertex(radius, theta, phi + offset);
            SphereVertex(radius, theta, phi + SphereStep + offset);
            SphereVertex(radius, theta - SphereStep, phi + SphereStep / 2.0f + offset);
            glEnd();
        }
        offset += SphereStep / 2.0f;
    }
}

} // namespace

Ball::Ball(float vx, float vy, float vz) : environmentTarget(EnvironmentTargetSize, EnvironmentTargetSize)
{
    SetVelocity(vx, vy, vz);
    shader.Load(ResourcesPath + "Ball.vert", ResourcesPath + "Ball.frag");
    SetCollisionModel(CollisionModel(-radius, -radius, -radius, radius, radius, radius));
    if (environmentCubeMap == 0) {
        environmentCubeMap = CreateEnvironmentCubeMap(ResourcesPath + "Ball/sky.png");
    }
}

void Ball::Draw()
{
    // Made at the first drawing, so that a game deleted while another one's balls
    // live takes nothing from them.
    if (!sphere) {
        sphere.emplace([radius = radius] { EmitSphere(radius); });
    }

    // The sphere floats half a radius above the field whatever the ball's own z.
    glPushMatrix();
    glTranslatef(x, y, radius * 0.5f);

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environmentCubeMap);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);

    // Reflection vectors come out in eye space; the inverse of the camera's rotation
    // turns them back into world directions, so the sky stays put as the view turns.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    float rotation[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, rotation);
    rotation[3] = rotation[7] = rotation[11] = 0.0f;
    rotation[12] = rotation[13] = rotation[14] = 0.0f;
    rotation[15] = 1.0f;
    float inverse[16];
    if (InvertMatrix(rotation, inverse)) {
        glLoadMatrixf(inverse);
    }
    // Stays enabled afterwards, as the front ends' start-up state has it anyway.
    glEnable(GL_NORMALIZE);

    sphere->Call();

    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_CUBE_MAP);
}
