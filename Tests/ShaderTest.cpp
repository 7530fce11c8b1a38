/*
 * Runs the shader class against a real GL context with small GLSL files written for each test. The
 * good path loads a program, binds it, sets uniforms and reads them back from GL. The failure
 * tests break one step at a time, from reading a file through compiling and linking to looking up
 * a uniform, and compare the message, log, source and place of the throw carried by the exception.
 * The last test checks how Bind treats an error that is already pending.
 */
#include "Shader.h"
#include "GLContext.h"
#include "Messages.h"
#include "ScratchFolder.h"
#include "ThrownTags.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each stage uses its uniform in its output, because a linker may drop an unused one, which then
// has no location to set or read.
constexpr const char* VertexSource = "uniform float u_Scale;\n"
                                     "void main() { gl_Position = gl_Vertex * u_Scale; }\n";
constexpr const char* FragmentSource = "uniform int u_Mode;\n"
                                       "void main() { gl_FragColor = vec4(float(u_Mode)); }\n";

class ShaderTest : public GLTest {
protected:
    // Members are built before the constructor body runs, so scratch already exists when these
    // files are written, although it is declared further down.
    ShaderTest()
    {
        ScratchFolder::Write("good.vert", VertexSource);
        ScratchFolder::Write("good.frag", FragmentSource);
        ScratchFolder::Write("empty.frag", "");
    }

    ScratchFolder scratch;
};

GLint CurrentProgram()
{
    // Starts at 0, the name GL gives to no program, which is also the value expected after Unbind.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

} // namespace

TEST_F(ShaderTest, LoadsBindsSetsBothUniformKindsAndUnbinds)
{
    Shader shader;
    ASSERT_TRUE(shader.Load("good.vert", "good.frag"));
    EXPECT_NE(shader.program, 0u);
    EXPECT_NE(shader.vertex.name, 0u);
    EXPECT_NE(shader.fragment.name, 0u);

    // The glUniform calls write to the program in use, so binding comes before setting.
    shader.Bind();
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(shader.program));
    // The literal picks the overload: 2.5f the float one, 3 the int one. 2.5 is exact in binary,
    // so the value read back can be compared without a tolerance.
    shader.SetUniform("u_Scale", 2.5f);
    shader.SetUniform("u_Mode", 3);
    GLfloat scale = 0.0f;
    GLint mode = 0;
    // Asked from GL itself, not from the shader object, so a value that never reached the program
    // shows up.
    glGetUniformfv(shader.program, glGetUniformLocation(shader.program, "u_Scale"), &scale);
    glGetUniformiv(shader.program, glGetUniformLocation(shader.program, "u_Mode"), &mode);
    EXPECT_EQ(scale, 2.5f);
    EXPECT_EQ(mode, 3);

    Shader::Unbind();
    EXPECT_EQ(CurrentProgram(), 0);
}

// good.frag exists and would load, so a fragment name of 0 shows that loading stopped at the
// vertex stage.
TEST_F(ShaderTest, MissingVertexFileStopsBeforeTheFragmentFile)
{
    Shader shader;
    const ThrownTags tags = CatchTags([&] { shader.Load("missing.vert", "good.frag"); });
    ASSERT_TRUE(tags.isException);
    EXPECT_EQ(tags.message, Messages::VertexShaderFileNotLoaded);
    EXPECT_EQ(tags.file, "missing.vert");
    EXPECT_EQ(shader.fragment.name, 0u) << "the fragment stage was started";
    EXPECT_EQ(shader.program, 0u);
}

TEST_F(ShaderTest, MissingFragmentFileNamesTheFragmentStage)
{
    Shader shader;
    const ThrownTags tags = CatchTags([&] { shader.Load("good.vert", "missing.frag"); });
    EXPECT_EQ(tags.message, Messages::FragmentShaderFileNotLoaded);
    EXPECT_EQ(tags.file, "missing.frag");
}

// An empty file that can be read is not a missing file: the error comes from the compiler, carries
// its log and names no file.
TEST_F(ShaderTest, EmptyFileReachesTheCompilerAndFailsThere)
{
    Shader shader;
    const ThrownTags tags = CatchTags([&] { shader.Load("good.vert", "empty.frag"); });
    ASSERT_TRUE(tags.isException);
    EXPECT_EQ(tags.message, Messages::FragmentShaderNotCompiled);
    EXPECT_FALSE(tags.detail.empty()) << "the compile log";
    EXPECT_EQ(tags.file, "");
    EXPECT_NE(shader.fragment.name, 0u) << "the failed shader is kept for its owner to delete";
}

TEST_F(ShaderTest, CompileErrorCarriesTheLogAndTheNumberedSourceAsRead)
{
    // Carriage returns stay in the text, before each newline.
    ScratchFolder::Write("broken.vert", "void main()\r\n{ not glsl }\r\n");
    Shader shader;
    const ThrownTags tags = CatchTags([&] { shader.Load("broken.vert", "good.frag"); });
    ASSERT_TRUE(tags.isException);
    EXPECT_EQ(tags.message, Messages::VertexShaderNotCompiled);
    EXPECT_FALSE(tags.detail.empty());
    // The listing begins with a line break and numbers from 1. The text ends in a newline, so its
    // two lines give a third, empty entry.
    EXPECT_EQ(tags.source, "\n1: void main()\r\n2: { not glsl }\r\n3: ");
}

// The fragment stage is good and the vertex stage only defines helper, so the failure appears at
// linking and not before.
TEST_F(ShaderTest, ProgramThatDoesNotLinkReportsTheLinkLog)
{
    // Both stages compile, but the program has no main function.
    ScratchFolder::Write("nomain.vert", "float helper() { return 1.0; }\n");
    Shader shader;
    const ThrownTags tags = CatchTags([&] { shader.Load("nomain.vert", "good.frag"); });
    ASSERT_TRUE(tags.isException);
    EXPECT_EQ(tags.message, Messages::ShaderNotLinked);
    EXPECT_FALSE(tags.detail.empty());
}

TEST_F(ShaderTest, UniformNotInTheProgramIsNamedInTheMessage)
{
    Shader shader;
    shader.Load("good.vert", "good.frag");
    shader.Bind();
    // Both overloads are tried, as each must report the missing name itself. The first exception
    // leaves the shader usable for the second call.
    const ThrownTags asFloat = CatchTags([&] { shader.SetUniform("u_WaveTime", 1.0f); });
    EXPECT_TRUE(asFloat.isException);
    EXPECT_EQ(asFloat.message, "Uniform variable not found: u_WaveTime");
    const ThrownTags asInt = CatchTags([&] { shader.SetUniform("ReflectionTex", 0); });
    EXPECT_EQ(asInt.message, "Uniform variable not found: ReflectionTex");
}

// A report names the shader operation that failed, not the helper that found the
// failure for it.
TEST_F(ShaderTest, EachFailureIsReportedAtTheOperationThatFailed)
{
    ScratchFolder::Write("broken.vert", "void main() { not glsl }\n");
    ScratchFolder::Write("nomain.vert", "float helper() { return 1.0; }\n");
    // The function text ends at the opening parenthesis and is searched for within the recorded
    // signature, so return type and parameters may change without breaking the test.
    struct Case {
        const char* message;
        const char* function;
        std::function<void(Shader&)> action;
    };
    const Case cases[] = {
        {Messages::VertexShaderFileNotLoaded, "VertexShader::Load(",
         [](Shader& shader) { shader.Load("missing.vert", "good.frag"); }},
        {Messages::FragmentShaderFileNotLoaded, "FragmentShader::Load(",
         [](Shader& shader) { shader.Load("good.vert", "missing.frag"); }},
        {Messages::VertexShaderNotCompiled, "VertexShader::Create(",
         [](Shader& shader) { shader.Load("broken.vert", "good.frag"); }},
        {Messages::FragmentShaderNotCompiled, "FragmentShader::Create(",
         [](Shader& shader) { shader.Load("good.vert", "empty.frag"); }},
        {Messages::ShaderNotLinked, "Shader::ProcessShader(",
         [](Shader& shader) { shader.Load("nomain.vert", "good.frag"); }},
        {"Uniform variable not found: absent", "Shader::SetUniform(",
         [](Shader& shader) {
             // Has to succeed for the case to mean anything: a failure here would throw its own
             // message instead of the one about the uniform.
             shader.Load("good.vert", "good.frag");
             shader.SetUniform("absent", 1.0f);
         }},
        {"Uniform variable not found: absent", "Shader::SetUniform(",
         [](Shader& shader) {
             shader.Load("good.vert", "good.frag");
             shader.SetUniform("absent", 1);
         }},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no stage or program left by one failure affects the
        // next.
        Shader shader;
        const ThrownTags tags = CatchTags([&] { c.action(shader); });
        EXPECT_EQ(tags.message, c.message);
        EXPECT_NE(tags.throwFunction.find(c.function), std::string::npos) << c.message << ": " << tags.throwFunction;
        EXPECT_NE(tags.throwFile.find("Source/Game/Shader.cpp"), std::string::npos)
            << c.message << ": " << tags.throwFile;
    }
}

TEST_F(ShaderTest, BindClearsAPendingError)
{
    Shader shader;
    shader.Load("good.vert", "good.frag");
    // Not a capability: leaves GL_INVALID_ENUM pending.
    glEnable(GL_TEXTURE_ENV);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    // glGetError cleared the error while proving that the call raises one, so it is raised again
    // for Bind to find.
    glEnable(GL_TEXTURE_ENV);
    shader.Bind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
