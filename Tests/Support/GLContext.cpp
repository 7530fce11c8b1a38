#include "GLContext.h"

#include "Ball.h"
#include "ResourcesManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <stdexcept>

GLContext::GLContext(int width, int height)
{
    if (!glfwInit()) {
        throw std::runtime_error("GLFW could not be initialised; is DISPLAY set?");
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    window = glfwCreateWindow(width, height, "lagunar test", nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        throw std::runtime_error("no OpenGL window could be opened");
    }
    glfwMakeContextCurrent(window);
    glewInit();
}

// The process-wide resource cache and the balls' shared sky cube map outlive the
// context, but their textures do not. A test's context is destroyed at its end, so
// both forget their names with it: the next test starts without them, as a program
// starts with its one context, whichever tests ran before it in the same process.
// The balls' sphere, which a test may make without a game, goes with the context too.
GLContext::~GLContext()
{
    resourcesManager.Clear();
    Ball::environmentCubeMap = 0;
    Ball::sphere.reset();
    glfwDestroyWindow(window);
    glfwTerminate();
}
