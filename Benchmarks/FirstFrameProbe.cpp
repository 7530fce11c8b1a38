// Preloaded into lagunar by the start-up benchmark (LD_PRELOAD): notes when the
// program's first frame is on screen, without any change to the program. It stands
// in for glfwSwapBuffers, hands every call on to GLFW's own, and once the first
// call has returned writes the seconds since launch to the file named by
// LAGUNAR_FIRST_FRAME_FILE. The launch time comes from the benchmark script, as
// CLOCK_MONOTONIC nanoseconds in LAGUNAR_LAUNCH_NS, read just before it started
// the process. Without both variables the probe only passes the calls on.

#include <GLFW/glfw3.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using SwapBuffers = void (*)(GLFWwindow*);

constexpr double NanosecondsPerSecond = 1e9;

bool firstFrameNoted = false;

void NoteFirstFrame()
{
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

} // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window)
{
    static const SwapBuffers glfwOwn = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    glfwOwn(window);
    if (!firstFrameNoted) {
        firstFrameNoted = true;
        NoteFirstFrame();
    }
}
