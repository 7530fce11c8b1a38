/*
 * Sets up the process a fuzz target runs in and turns wrong results into aborts.
 * EnterScratchFolder or EnterModelFolder runs once, from a target's initializer, and keeps what it
 * builds in function statics, so that it lasts until exit. After that the targets pass files in
 * and out by paths relative to the scratch folder. The checks all end in Require, which reports
 * through stdio because the C++ streams are silenced by then.
 */
#include "FuzzSupport.h"

#include "Exception.h"
#include "GLContext.h"
#include "ScratchFolder.h"
#include "StaticModel.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr size_t PositionFloats = 3; // x, y, z
constexpr size_t NormalFloats = 3;   // x, y, z
constexpr size_t TexCoordFloats = 2; // u, v
constexpr size_t CornersPerTriangle = 3;

// libFuzzer's options that name a file or folder; every argument that is no
// option names a corpus folder or an input file.
const char* const PathOptions[] = {
    "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=", "-merge_control_file=",
    "-data_flow_trace=", "-mutation_graph_file="};

// Started in /work, "corpus" becomes "/work/corpus" and "-dict=a.txt" becomes "-dict=/work/a.txt",
// while "-runs=10" matches no prefix and comes back unchanged.
std::string AbsoluteArgument(const std::string& argument, const boost::filesystem::path& start)
{
    if (argument.empty() || argument[0] != '-') {
        return boost::filesystem::absolute(argument, start).string();
    }
    for (const char* option : PathOptions) {
        const std::string prefix = option;
        // The size test leaves an option without a value, such as "-dict=", as it is.
        if (argument.compare(0, prefix.size(), prefix) == 0 && argument.size() > prefix.size()) {
            // Joined as text: an artifact prefix may end in part of a file name.
            const std::string value = argument.substr(prefix.size());
            return prefix + (value[0] == '/' ? value : start.string() + "/" + value);
        }
    }
    return argument;
}

// Compares bytes, not numbers: a NaN equals the same NaN, and 0.0 differs from -0.0. Sizes come
// first so that memcmp stays inside both arrays, and empty arrays skip it because data() may then
// be null.
template <class T> bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace

namespace Fuzz {

void EnterScratchFolder(int* argc, char*** argv)
{
    // Static because the caller goes on reading *argv after the return: pointers is the new argv,
    // and its entries point into the strings of arguments.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    const boost::filesystem::path start = boost::filesystem::current_path();
    for (int i = 0; i < *argc; ++i) {
        arguments.push_back(i == 0 ? std::string((*argv)[i]) : AbsoluteArgument((*argv)[i], start));
    }
    // Needs its own loop: a growing vector moves its strings, and a short string may keep its
    // characters inside the moved object, so pointers taken in the first loop could dangle.
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    *argv = pointers.data();

    // Destroyed at exit, which removes the folder with what the readers wrote.
    static ScratchFolder scratch;
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
}

void EnterModelFolder(int* argc, char*** argv)
{
    // Made before the folder so that it goes after it at exit; every texture the
    // loads create lives in it until then.
    static GLContext context;
    EnterScratchFolder(argc, argv);
    ScratchFolder::Write("Model/t.tga", ScratchFolder::SolidTga(200, 100, 50));
    ScratchFolder::Write("Model/u.tga", ScratchFolder::Tga(2, 1, true, {1, 2, 3, 4, 5, 6}));
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    ScratchFolder::Write(path, bytes);
}

std::string ReadFile(const std::string& path)
{
    return ScratchFolder::Read(path);
}

bool Exists(const std::string& path)
{
    return ScratchFolder::Exists(path);
}

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "lagunar fuzz check failed: %s\n", what);
        std::abort();
    }
}

// For the message "no file" the report must hold "] = no file" and then a line end, so a report
// cut off inside the message fails. An exception without an ErrorMessage passes once its report is
// made.
void RequireFullReport(const std::exception& exception)
{
    const std::string report = DiagnosticReport(exception);
    const auto* tagged = dynamic_cast<const boost::exception*>(&exception);
    const std::string* message = tagged != nullptr ? boost::get_error_info<ErrorMessage>(*tagged) : nullptr;
    Require(message == nullptr || report.find("] = " + *message + "\n") != std::string::npos,
            "the report holds the message line");
}

void RequireReportNamesModel(const std::exception& exception)
{
    RequireFullReport(exception);
    // Unlike in RequireFullReport, an exception that is no boost::exception fails here.
    const auto* tagged = dynamic_cast<const boost::exception*>(&exception);
    Require(tagged != nullptr && boost::get_error_info<ErrorModel>(*tagged) != nullptr,
            "a failed load names the model");
}

void RequireDrawable(const StaticModel& model)
{
    if (model.vertexCount == 0) {
        return;
    }
    const size_t indexCount = model.indices.size();
    // A range ends where the next one starts, so the last entry is checked only as an end. With i
    // + 1 on the left, an empty list cannot wrap size() - 1 to a huge count.
    for (size_t i = 0; i + 1 < model.subMeshes.size(); ++i) {
        const int64_t first = model.subMeshes[i].firstFace;
        const int64_t next = model.subMeshes[i + 1].firstFace;
        Require(first >= 0 && first <= next, "material ranges in order");
        // Starts count triangles and indices count corners: a range ending at face 2 needs 6
        // indices. The check above has ruled out a negative next, so the cast keeps its value.
        Require(static_cast<uint64_t>(next) * CornersPerTriangle <= indexCount, "material range inside the indices");
    }
    for (const uint32_t index : model.indices) {
        // Widened before the addition, since the largest 32-bit index plus one would wrap to 0 and
        // pass. Index 3 needs (3 + 1) * 3 = 12 position floats.
        Require((uint64_t{index} + 1) * PositionFloats <= model.positions.size(), "index inside the positions");
        Require((uint64_t{index} + 1) * NormalFloats <= model.normals.size(), "index inside the normals");
        Require((uint64_t{index} + 1) * TexCoordFloats <= model.texCoords.size(),
                "index inside the texture coordinates");
    }
}

void RequireSameModel(const StaticModel& actual, const StaticModel& expected)
{
    Require(SameBits(actual.positions, expected.positions), "same positions");
    Require(SameBits(actual.normals, expected.normals), "same normals");
    Require(SameBits(actual.texCoords, expected.texCoords), "same texture coordinates");
    Require(actual.indices == expected.indices, "same indices");
    // Ends the process on unequal sizes, so the loop may index both lists.
    Require(actual.subMeshes.size() == expected.subMeshes.size(), "same number of material ranges");
    for (size_t i = 0; i < expected.subMeshes.size(); ++i) {
        Require(actual.subMeshes[i].firstFace == expected.subMeshes[i].firstFace, "same material ranges");
        // The cache keeps a texture path up to its first zero byte, which is all
        // the image library ever saw of it.
        Require(std::strcmp(actual.subMeshes[i].material.texturePath.c_str(),
                            expected.subMeshes[i].material.texturePath.c_str()) == 0,
                "same texture paths");
    }
}

} // namespace Fuzz
