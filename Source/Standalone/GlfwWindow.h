#pragma once
// lagunar's window through GLFW: the library's lifetime, the window with its
// OpenGL context, and the switch between the window and full screen. Each class
// owns what it opens and releases it in its destructor.

// GLFW includes gl.h, which must come after GLEW where both are used: this header leaves it out.
struct GLFWwindow;

struct WindowIconPixels;

// glfwTerminate runs after everything else, whatever ended the run.
class GlfwLibrary {
public:
    GlfwLibrary() = default;
    ~GlfwLibrary();
    GlfwLibrary(const GlfwLibrary&) = delete;
    GlfwLibrary& operator=(const GlfwLibrary&) = delete;

    // Without a display GLFW cannot start; saying so beats the later "not initialized".
    void Init();
};

// The window and its OpenGL context, made current; it outlives the play session
// so that the session's destructor still has a context for the OpenGL objects it deletes.
class Window {
public:
    // A size a 16-bit X11 coordinate cannot hold, or none, is reported as the window not opened.
    Window(int width, int height, bool fullscreen);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    GLFWwindow* Handle() const { return handle; }
    // GLFW hands the pixels to the window manager at once; the window keeps no reference.
    void SetIcon(const WindowIconPixels& icon);

private:
    GLFWwindow* handle = nullptr;
};

// F11 goes to full screen at the desktop's size and back to where and how large
// the window was before.
class ScreenMode {
public:
    ScreenMode(GLFWwindow* window, int width, int height);
    void Toggle();
    bool IsFullScreen() const;

private:
    GLFWwindow* window = nullptr;
    int x = 0; // the window's last place and size, in screen coordinates
    int y = 0;
    int width = 0;
    int height = 0;
};
