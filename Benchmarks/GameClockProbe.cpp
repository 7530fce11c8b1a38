// Preloaded into lagunar_qt by the game-speed benchmark (LD_PRELOAD): reads the
// game's clock from outside, without any change to the program. Every frame the
// water hands its wave time, the game seconds played so far (wrapping only after
// some 6283 s), to its shader as the uniform u_WaveTime. The probe stands in for
// glXGetProcAddress and glXGetProcAddressARB, through which GLEW finds the shader
// entry points, and wraps three of them: glGetUniformLocation to learn which
// program and location u_WaveTime has, glUseProgram to know the current program,
// and glUniform1f to catch the value. Each value is published, with the
// CLOCK_MONOTONIC time of the call, in the file named by LAGUNAR_GAME_CLOCK_FILE
// (mapped into memory; layout in ProbeRecord). Without that variable the probe
// only passes the calls on.

#include "ProbeRecord.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstring>

namespace {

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

void Publish(float gameSeconds)
{
    static ProbeRecord* const record = OpenProbeRecord("LAGUNAR_GAME_CLOCK_FILE");
    if (record != nullptr) {
        PublishProbeRecord(*record, gameSeconds);
    }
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
