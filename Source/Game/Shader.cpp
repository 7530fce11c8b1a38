#include "Shader.h"

#include "Exception.h"
#include "Messages.h"

#include <boost/assert/source_location.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr GLsizei InfoLogBufferSize = 2048; // bytes
constexpr GLsizei InfoLogMaxLength = 2046;  // bytes the driver may write into the buffer

// The helpers below report their failures at the caller's location, so that a
// report names the shader operation that failed, not the helper.

// The whole file, byte for byte: carriage returns stay, so the numbered source
// in a compile report matches the file exactly.
std::string ReadSourceFile(const std::string& path, const char* notLoadedMessage, const boost::source_location& caller)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        boost::throw_exception(Exception() << ErrorFile(ex_file_class(path)) << ErrorMessage(notLoadedMessage), caller);
    }
    std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        boost::throw_exception(Exception() << ErrorFile(ex_file_class(path)) << ErrorMessage(notLoadedMessage), caller);
    }
    return source;
}

// Stores the new shader object in name before compiling, so that a shader that
// fails to compile is still deleted by its owner.
GLuint CompileShader(GLenum type, const std::string& source, GLuint& name, const char* notCompiledMessage,
                     const boost::source_location& caller)
{
    name = glCreateShader(type);
    // No length array: the driver reads up to the first NUL, as the file's text would be read.
    const GLchar* text = source.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        return name;
    }
    char log[InfoLogBufferSize] = {};
    glGetShaderInfoLog(name, InfoLogMaxLength, nullptr, log);
    boost::throw_exception(Exception() << ErrorMessage(notCompiledMessage) << ErrorDetail(log)
                                       << ErrorSource(ShaderSource(source)),
                           caller);
}

void DeleteShader(GLuint name)
{
    if (name != 0) {
        glDeleteShader(name);
    }
}

GLint UniformLocation(GLuint program, const std::string& name, const boost::source_location& caller)
{
    const GLint location = glGetUniformLocation(program, name.c_str());
    if (location == -1) {
        boost::throw_exception(Exception() << ErrorMessage(Messages::UniformNotFound + name), caller);
    }
    return location;
}

} // namespace

VertexShader::~VertexShader()
{
    DeleteShader(name);
}

GLuint VertexShader::Load(std::string path)
{
    return Create(ReadSourceFile(path, Messages::VertexShaderFileNotLoaded, BOOST_CURRENT_LOCATION));
}

GLuint VertexShader::Create(std::string source)
{
    return CompileShader(GL_VERTEX_SHADER, source, name, Messages::VertexShaderNotCompiled, BOOST_CURRENT_LOCATION);
}

FragmentShader::~FragmentShader()
{
    DeleteShader(name);
}

GLuint FragmentShader::Load(std::string path)
{
    return Create(ReadSourceFile(path, Messages::FragmentShaderFileNotLoaded, BOOST_CURRENT_LOCATION));
}

GLuint FragmentShader::Create(std::string source)
{
    return CompileShader(GL_FRAGMENT_SHADER, source, name, Messages::FragmentShaderNotCompiled, BOOST_CURRENT_LOCATION);
}

// Deleting 0 (nothing linked yet) is ignored; a program still in use goes when it is left.
Shader::~Shader()
{
    glDeleteProgram(program);
}

bool Shader::Load(std::string vertexPath, std::string fragmentPath)
{
    vertex.Load(vertexPath);
    fragment.Load(fragmentPath);
    return ProcessShader();
}

bool Shader::ProcessShader()
{
    program = glCreateProgram();
    glAttachShader(program, vertex.name);
    glAttachShader(program, fragment.name);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[InfoLogBufferSize] = {};
        glGetProgramInfoLog(program, InfoLogMaxLength, nullptr, log);
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::ShaderNotLinked) << ErrorDetail(log));
    }
    // Validation only fills the driver's log; a program that fails it still runs.
    glValidateProgram(program);
    GLint validated = GL_FALSE;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &validated);
    return true;
}

void Shader::Bind()
{
    glUseProgram(program);
    // Whatever error an earlier call left pending is not this shader's to report.
    glGetError();
}

void Shader::Unbind()
{
    glUseProgram(0);
}

void Shader::SetUniform(std::string name, float value)
{
    glUniform1f(UniformLocation(program, name, BOOST_CURRENT_LOCATION), value);
}

void Shader::SetUniform(std::string name, int value)
{
    glUniform1i(UniformLocation(program, name, BOOST_CURRENT_LOCATION), value);
}
