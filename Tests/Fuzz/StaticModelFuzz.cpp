// Fuzz target: a model's OBJ file and its MTL library with any contents, loaded
// in a real OpenGL context so that the textures they name are part of the run.
// The input is the OBJ text, optionally followed by a line "#MTL" and the text of
// "lib.mtl"; the folder also holds two small images, "t.tga" and "u.tga".
//
// A load either fails with an exception that names the model, leaving no cache
// file behind, or gives a model that can be drawn without reading outside its
// arrays and whose cache file reads back as the very same model.

#include "FuzzSupport.h"
#include "StaticModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr const char* ObjPath = "Model/m.obj";
constexpr const char* CachePath = "Model/m.obj.bin";
constexpr const char* MtlPath = "Model/lib.mtl";
constexpr const char* MtlSeparator = "\n#MTL\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::EnterModelFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t separator = input.find(MtlSeparator);
    Fuzz::WriteFile(ObjPath, input.substr(0, separator));
    Fuzz::WriteFile(MtlPath, separator == std::string::npos
                                 ? std::string()
                                 : input.substr(separator + std::char_traits<char>::length(MtlSeparator)));
    std::remove(CachePath);

    StaticModel parsed;
    try {
        parsed.Load(ObjPath);
    } catch (const std::exception& exception) {
        Fuzz::RequireReportNamesModel(exception);
        Fuzz::Require(!Fuzz::Exists(CachePath), "a failed load writes no cache file");
        return 0;
    }
    Fuzz::RequireDrawable(parsed);
    Fuzz::Require(Fuzz::Exists(CachePath), "a loaded model writes its cache file");

    StaticModel cached;
    cached.Load(ObjPath);
    Fuzz::Require(cached.vertexCount == 1, "the model's own cache file is read back");
    Fuzz::RequireSameModel(cached, parsed);
    Fuzz::RequireDrawable(cached);
    parsed.GetBoundingBox();
    return 0;
}
