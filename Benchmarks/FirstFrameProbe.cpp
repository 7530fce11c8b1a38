// Preloaded into a program by the start-up benchmark (LD_PRELOAD): notes when the
// program's first frame is on screen, without any change to the program. It stands
// in for glfwSwapBuffers (lagunar) and glXSwapBuffers (a bare GLX program, the
// benchmark's floor), hands every call on to the library's own, and once the first
// call has returned writes the seconds since launch to the file named by
// LAGUNAR_FIRST_FRAME_FILE. The launch time comes from the benchmark script, as
// CLOCK_MONOTONIC nanoseconds in LAGUNAR_LAUNCH_NS, read just before it started
// the process. Without both variables the probe only passes the calls on.
// The same line also gives the seconds until the window and its context were
// ready: the return of glfwCreateWindow (lagunar), or of the first
// glXMakeCurrent (a bare GLX program; GLFW calls its own pointer into libGL,
// which the probe never sees). That splits a start into what the driver and the
// window take, which a bare program pays as well, and what the program does
// after them until its first frame.
// GLFW looks glXSwapBuffers up in libGL itself, so a GLFW program's swaps are
// noted once, at glfwSwapBuffers.
// With LAGUNAR_SWAP_COUNT_FILE it also counts the swaps for the play frame-rate
// script: the file is mapped into memory and holds the number of swaps so far and
// the CLOCK_MONOTONIC seconds of the latest (layout in ProbeRecord), so that the
// script reads the frame rate the player sees without any change to the program.

#include "ProbeRecord.h"

#include <GL/glx.h>
#include <GLFW/glfw3.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr double NanosecondsPerSecond = 1e9;

bool firstFrameNoted = false;
double windowSeconds = -1.0; // since launch, until the window and its context were ready; -1 until then

// Seconds since the launch the script noted, or -1 without it.
double SecondsSinceLaunch()
{
    const char* launch = std::getenv("LAGUNAR_LAUNCH_NS");
    if (launch == nullptr) {
        return -1.0;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double nowNs = static_cast<double>(now.tv_sec) * NanosecondsPerSecond + static_cast<double>(now.tv_nsec);
    return (nowNs - std::strtod(launch, nullptr)) / NanosecondsPerSecond;
}

void NoteWindowReady()
{
    if (windowSeconds < 0.0) {
        windowSeconds = SecondsSinceLaunch();
    }
}

void CountSwap()
{
    static ProbeRecord* const record = OpenProbeRecord("LAGUNAR_SWAP_COUNT_FILE");
    if (record != nullptr) {
        PublishProbeRecord(*record, record->value + 1.0);
    }
}

void NoteFirstFrame()
{
    if (firstFrameNoted) {
        return;
    }
    firstFrameNoted = true;
    const double seconds = SecondsSinceLaunch();
    const char* path = std::getenv("LAGUNAR_FIRST_FRAME_FILE");
    if (seconds < 0.0 || path == nullptr) {
        return;
    }
    // Written aside and renamed, so the waiting script never reads half a line.
    const std::string partial = std::string(path) + ".partial";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%.6f %.6f\n", seconds, windowSeconds);
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}

template <class Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" GLFWwindow* glfwCreateWindow(int width, int height, const char* title, GLFWmonitor* monitor,
                                        GLFWwindow* share)
{
    static const auto own = Next<GLFWwindow* (*)(int, int, const char*, GLFWmonitor*, GLFWwindow*)>("glfwCreateWindow");
    GLFWwindow* const window = own(width, height, title, monitor, share);
    if (window != nullptr) {
        NoteWindowReady();
    }
    return window;
}

extern "C" Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context)
{
    static const auto own = Next<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
    const Bool made = own(display, drawable, context);
    if (made) {
        NoteWindowReady();
    }
    return made;
}

extern "C" void glfwSwapBuffers(GLFWwindow* window)
{
    static const auto own = Next<void (*)(GLFWwindow*)>("glfwSwapBuffers");
    own(window);
    NoteFirstFrame();
    CountSwap();
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto own = Next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    own(display, drawable);
    NoteFirstFrame();
    CountSwap();
}
