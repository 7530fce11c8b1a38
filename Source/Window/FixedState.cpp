#include "FixedState.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace {

constexpr double FieldOfView = 45.0; // degrees, vertical
constexpr double NearPlane = 0.1;    // world units
constexpr double FarPlane = 500.0;   // world units: the sky sphere, scaled by 150, fits inside

} // namespace

void SetUpProjection(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FieldOfView, static_cast<double>(width) / height, NearPlane, FarPlane);
    glMatrixMode(GL_MODELVIEW);
}

void SetUpFixedState()
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glClearColor(0.4f, 0.4f, 0.8f, 1.0f);
}
