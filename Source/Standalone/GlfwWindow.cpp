#include "GlfwWindow.h"

#include "Exception.h"
#include "Messages.h"
#include "WindowIcon.h"

#include <GLFW/glfw3.h>

#include <string>

namespace {

constexpr int MaxWindowSize = 32767; // pixels, the largest a 16-bit X11 coordinate holds

[[noreturn]] void ThrowWindowNotOpened()
{
    const char* reason = nullptr;
    glfwGetError(&reason);
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::WindowNotOpened)
                                      << ErrorDetail(reason != nullptr ? reason : "unknown"));
}

} // namespace

GlfwLibrary::~GlfwLibrary()
{
    glfwTerminate();
}

void GlfwLibrary::Init()
{
    if (!glfwInit()) {
        ThrowWindowNotOpened();
    }
}

Window::Window(int width, int height, bool fullscreen)
{
    // GLFW aborts the program on a negative size, and X11 keeps sizes in 16 bits,
    // where a larger one wraps and fails only at the first frame: a size from a
    // damaged "Config.cfg" is reported here instead.
    if (width < 1 || height < 1 || width > MaxWindowSize || height > MaxWindowSize) {
        BOOST_THROW_EXCEPTION(
            Exception() << ErrorMessage(Messages::WindowNotOpened)
                        << ErrorDetail("Invalid window size " + std::to_string(width) + "x" + std::to_string(height)));
    }
    // The game draws with the fixed-function pipeline, so it needs a compatibility context.
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    // The class that the desktop entry names (StartupWMClass), so that docks
    // match the window to it; GLFW would otherwise take it from the title.
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "Lagunar");
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "Lagunar");
    handle = glfwCreateWindow(width, height, "Lagunar", fullscreen ? glfwGetPrimaryMonitor() : nullptr, nullptr);
    if (handle == nullptr) {
        ThrowWindowNotOpened();
    }
    glfwMakeContextCurrent(handle);
}

Window::~Window()
{
    glfwDestroyWindow(handle);
}

void Window::SetIcon(const WindowIconPixels& icon)
{
    if (icon.width == 0) {
        return;
    }
    GLFWimage image{icon.width, icon.height, const_cast<unsigned char*>(icon.rgba.data())};
    glfwSetWindowIcon(handle, 1, &image);
}

ScreenMode::ScreenMode(GLFWwindow* window, int width, int height) : window(window), width(width), height(height)
{
}

void ScreenMode::Toggle()
{
    if (glfwGetWindowMonitor(window) != nullptr) {
        glfwSetWindowMonitor(window, nullptr, x, y, width, height, GLFW_DONT_CARE);
        return;
    }
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* desktop = glfwGetVideoMode(monitor);
    glfwSetWindowMonitor(window, monitor, 0, 0, desktop->width, desktop->height, desktop->refreshRate);
}

bool ScreenMode::IsFullScreen() const
{
    return glfwGetWindowMonitor(window) != nullptr;
}
