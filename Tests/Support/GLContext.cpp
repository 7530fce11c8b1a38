#include "GLContext.h"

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

GLContext::~GLContext()
{
    glfwDestroyWindow(window);
    glfwTerminate();
}
