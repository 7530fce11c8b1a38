#pragma once
// A real OpenGL compatibility context for tests: a hidden GLFW window on the
// X display (Mesa's software driver under Xvfb in CI) with GLEW initialised.
// Derive a test fixture from it, or hold one, and every OpenGL call in the test
// goes to that context. Nothing in the tests mocks OpenGL.

#include <gtest/gtest.h>

struct GLFWwindow;

class GLContext {
public:
    GLContext(int width = 64, int height = 64);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    GLFWwindow* Window() const { return window; }

private:
    GLFWwindow* window = nullptr;
};

class GLTest : public ::testing::Test {
protected:
    GLContext context;
};
