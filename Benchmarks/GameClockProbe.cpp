// Preloaded into lagunar_qt by the game-speed benchmark (LD_PRELOAD): reads the
// game's clock from outside, without any change to the program. Every frame the
// water hands its wave time, the game seconds played so far (wrapping only after
// some 6283 s), to its shader as the uniform u_WaveTime. The probe stands in for
// glXGetProcAddress and glXGetProcAddressARB, through which GLEW finds the shader
// entry points, and wraps three of them: glGetUniformLocation to learn which
// program and location u_WaveTime has, glUseProgram to know the current program,
// and glUniform1f to catch the value. Each value is published, with the
// CLOCK_MONOTONIC time of the call, in the file named by LAGUNAR_GAME_CLOCK_FILE
// (mapped into memory; layout in GameClockRecord). Without that variable the probe
// only passes the calls on.

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// What the benchmark reads: a sequence number that is odd while a value is being
// written (read again when it is odd or changed during the read), then the game
// seconds and the wall-clock seconds at which the game handed them over.
struct GameClockRecord {
    std::atomic<std::uint64_t> sequence;
    double gameSeconds;
    double wallSeconds;
};

constexpr const char* ClockUniform = "u_WaveTime";

using GetUniformLocationFunction = GLint (*)(GLuint, const char*);
using UseProgramFunction = void (*)(GLuint);
using Uniform1fFunction = void (*)(GLint, GLfloat);
using GetProcAddressFunction = void (*(*)(const GLubyte*))();

GetUniformLocationFunction ownGetUniformLocation = nullptr;
UseProgramFunction ownUseProgram = nullptr;
Uniform1fFunction ownUniform1f = nullptr;

GLuint currentProgram = 0;
GLuint clockProgram = 0;
GLint clockLocation = -1;

GameClockRecord* OpenRecord()
{
    const char* path = std::getenv("LAGUNAR_GAME_CLOCK_FILE");
    if (path == nullptr) {
        return nullptr;
    }
    const int file = open(path, O_RDWR | O_CREAT, 0644);
    if (file < 0) {
        return nullptr;
    }
    void* mapped = MAP_FAILED;
    if (ftruncate(file, sizeof(GameClockRecord)) == 0) {
        mapped = mmap(nullptr, sizeof(GameClockRecord), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    }
    close(file);
    return mapped == MAP_FAILED ? nullptr : static_cast<GameClockRecord*>(mapped);
}

void Publish(float gameSeconds)
{
    static GameClockRecord* const record = OpenRecord();
    if (record == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t sequence = record->sequence.load(std::memory_order_relaxed);
    record->sequence.store(sequence + 1, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_release);
    record->gameSeconds = gameSeconds;
    record->wallSeconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    record->sequence.store(sequence + 2, std::memory_order_release);
}

GLint GetUniformLocation(GLuint program, const char* name)
{
    const GLint location = ownGetUniformLocation(program, name);
    if (std::strcmp(name, ClockUniform) == 0 && location >= 0) {
        clockProgram = program;
        clockLocation = location;
    }
    return location;
}

void UseProgram(GLuint program)
{
    currentProgram = program;
    ownUseProgram(program);
}

void Uniform1f(GLint location, GLfloat value)
{
    ownUniform1f(location, value);
    if (location == clockLocation && currentProgram == clockProgram) {
        Publish(value);
    }
}

// The entry point for name as the library gives it, or the wrapper that stands
// in for it, after noting the library's own.
void (*Resolve(GetProcAddressFunction lookUp, const GLubyte* name))()
{
    void (*const own)() = lookUp(name);
    const char* function = reinterpret_cast<const char*>(name);
    if (own == nullptr) {
        return nullptr;
    }
    if (std::strcmp(function, "glGetUniformLocation") == 0) {
        ownGetUniformLocation = reinterpret_cast<GetUniformLocationFunction>(own);
        return reinterpret_cast<void (*)()>(GetUniformLocation);
    }
    if (std::strcmp(function, "glUseProgram") == 0) {
        ownUseProgram = reinterpret_cast<UseProgramFunction>(own);
        return reinterpret_cast<void (*)()>(UseProgram);
    }
    if (std::strcmp(function, "glUniform1f") == 0) {
        ownUniform1f = reinterpret_cast<Uniform1fFunction>(own);
        return reinterpret_cast<void (*)()>(Uniform1f);
    }
    return own;
}

template <class Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void (*glXGetProcAddressARB(const GLubyte* name))()
{
    static const auto own = Next<GetProcAddressFunction>("glXGetProcAddressARB");
    return Resolve(own, name);
}

extern "C" void (*glXGetProcAddress(const GLubyte* name))()
{
    static const auto own = Next<GetProcAddressFunction>("glXGetProcAddress");
    return Resolve(own, name);
}
