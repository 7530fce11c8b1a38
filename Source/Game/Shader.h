#pragma once
// A GLSL program of one vertex and one fragment shader, each read from a file.
// The shader objects and the program are deleted with their `Shader`; the OpenGL
// context must be current at construction and destruction. (Every ball links a
// program of its own, so programs kept for the whole run would pile up with every
// level and every new game.)

#include <GL/glew.h>

#include <string>

class VertexShader {
public:
    VertexShader() = default;
    ~VertexShader();
    VertexShader(const VertexShader&) = delete;
    VertexShader& operator=(const VertexShader&) = delete;

    GLuint Load(std::string path);
    GLuint Create(std::string source);

    GLuint name = 0;
};

class FragmentShader {
public:
    FragmentShader() = default;
    ~FragmentShader();
    FragmentShader(const FragmentShader&) = delete;
    FragmentShader& operator=(const FragmentShader&) = delete;

    GLuint Load(std::string path);
    GLuint Create(std::string source);

    GLuint name = 0;
};

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool Load(std::string vertexPath, std::string fragmentPath);
    bool ProcessShader();

    // Makes this program current and clears any pending OpenGL error.
    void Bind();
    static void Unbind();

    // Both act on the current program, so Bind this shader first.
    void SetUniform(std::string name, float value);
    void SetUniform(std::string name, int value);

    GLuint program = 0;
    VertexShader vertex;
    FragmentShader fragment;
};
