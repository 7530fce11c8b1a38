#pragma once
// A GLFW window with a current OpenGL compatibility context, GLEW initialised and
// the OpenGL state that `lagunar` sets up before its first frame (viewport,
// projection, culling, depth test, normalisation, clear colour). The benchmarks
// build their `Game` after one of these and destroy it before it: the game
// deletes OpenGL objects in its destructor. GLFW is initialised and terminated
// with the window, so there is at most one at a time.

struct GLFWwindow;

class BenchmarkWindow {
public:
    // A hidden window serves benchmarks that never show a frame.
    BenchmarkWindow(int width, int height, bool visible);
    ~BenchmarkWindow();
    BenchmarkWindow(const BenchmarkWindow&) = delete;
    BenchmarkWindow& operator=(const BenchmarkWindow&) = delete;

    void SwapBuffers();

private:
    GLFWwindow* window = nullptr;
};
