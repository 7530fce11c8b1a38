#pragma once
// The catalogue of every message the game core throws, in one place so that the
// texts players and scripts rely on cannot drift apart between throw sites.

namespace Messages {
inline constexpr const char* ConfigFileNotFound = "ConfigFile not found";
inline constexpr const char* ConfigLineNotParsed = "Could not parse ConfigFile Line";
inline constexpr const char* ValueNotFound = "Value not found";
inline constexpr const char* NoPaddleFound = "No paddle found";
inline constexpr const char* UniformNotFound = "Uniform variable not found: ";
inline constexpr const char* ShaderNotLinked = "Shader couldn't be linked - ";
inline constexpr const char* VertexShaderNotCompiled = "Vertexshader Compiling error!";
inline constexpr const char* FragmentShaderNotCompiled = "Fragmentshader Compiling error! - ";
inline constexpr const char* VertexShaderFileNotLoaded = "VertexShader File couldn't be loaded! - ";
inline constexpr const char* FragmentShaderFileNotLoaded = "FragmentShader File couldn't be loaded! - ";
inline constexpr const char* ModelNotLoaded = "Model could not be loaded";
inline constexpr const char* FaceValuesNotCorrect = "face values are not corrects!";
inline constexpr const char* LineNotParsed = "line could not be parsed";
inline constexpr const char* TooLongBlockLine = "Too long Block line";
inline constexpr const char* InvalidBlockQualifier = "Invalid Block qualifier";
inline constexpr const char* TextureNotLoaded = "Texture couldn't be loaded";
inline constexpr const char* TextureNotCreated = "Texture couldn't be created";
inline constexpr const char* MaterialNotFound = "Material not found";
inline constexpr const char* MaterialLibNotFound = "MaterialLib not found";
// Not part of the original catalogue: GLFW 3 reports a window it could not open,
// and going on without a context would crash at the first OpenGL call.
inline constexpr const char* WindowNotOpened = "Window couldn't be opened";
// Not part of the original catalogue either: the on-screen display's font came later.
inline constexpr const char* FontMetricsNotLoaded = "Font metrics couldn't be loaded";
// Settings added later check their range: a number outside it is as wrong as no number.
inline constexpr const char* ValueOutOfRange = "Value out of range";
// Nor this: a value that is not a number where one is expected is reported with
// its key, line and file, rather than as the bare conversion failure underneath.
inline constexpr const char* ValueNotUnderstood = "Value not understood";
} // namespace Messages
