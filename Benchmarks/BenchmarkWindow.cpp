/*
 * Brings up GLFW, the window, its current context, GLEW and the OpenGL state in that order, each
 * step relying on the ones before it.
 */
#include "BenchmarkWindow.h"

#include "FixedState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <stdexcept>

BenchmarkWindow::BenchmarkWindow(int width, int height, bool visible)
{
    if (!glfwInit()) {
        throw std::runtime_error("GLFW could not be initialised; is DISPLAY set?");
    }
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    // The game draws with the fixed-function pipeline.
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    window = glfwCreateWindow(width, height, "Lagunar benchmark", nullptr, nullptr);
    if (window == nullptr) {
        // A constructor that throws never reaches its destructor, so GLFW is shut down here.
        glfwTerminate();
        throw std::runtime_error("no OpenGL window could be opened");
    }
    glfwMakeContextCurrent(window);
    glewInit();

    SetUpProjection(width, height);
    SetUpFixedState();
}

BenchmarkWindow::~BenchmarkWindow()
{
    glfwDestroyWindow(window);
    glfwTerminate();
}

void BenchmarkWindow::SwapBuffers()
{
    glfwSwapBuffers(window);
    // Pending window events are handled at each swap, or the desktop could take the window for
    // hung.
    glfwPollEvents();
}
