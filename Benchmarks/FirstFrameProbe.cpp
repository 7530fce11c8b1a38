// Preloaded into a program by the start-up benchmark (LD_PRELOAD): notes when the
// program's first frame is on screen, without any change to the program. It stands
// in for glfwSwapBuffers (lagunar) and glXSwapBuffers (a bare GLX program, the
// benchmark's floor), hands every call on to the library's own, and once the first
// call has returned writes the seconds since launch to the file named by
// LAGUNAR_FIRST_FRAME_FILE. The launch time comes from the benchmark script, as
// CLOCK_MONOTONIC nanoseconds in LAGUNAR_LAUNCH_NS, read just before it started
// the process. Without both variables the probe only passes the calls on.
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
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* launch = std::getenv("LAGUNAR_LAUNCH_NS");
    const char* path = std::getenv("LAGUNAR_FIRST_FRAME_FILE");
    if (launch == nullptr || path == nullptr) {
        return;
    }
    const double nowNs = static_cast<double>(now.tv_sec) * NanosecondsPerSecond + static_cast<double>(now.tv_nsec);
    const double seconds = (nowNs - std::strtod(launch, nullptr)) / NanosecondsPerSecond;
    // Written aside and renamed, so the waiting script never reads half a line.
    const std::string partial = std::string(path) + ".partial";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%.6f\n", seconds);
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}

template <class Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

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
