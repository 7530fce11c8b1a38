// Fuzz target: a model cache file with any contents beside a sound OBJ file. The
// loader either takes the cache file, when it describes a model that can be drawn,
// or falls back to the OBJ file and replaces the cache file with a sound one; a
// cache file naming a texture that cannot be loaded fails with the model named.
// In no case is a damaged cache file left that a later run would read again.

#include "FuzzSupport.h"
#include "StaticModel.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr const char* ObjPath = "Model/m.obj";
constexpr const char* CachePath = "Model/m.obj.bin";

// The model every fallback must give: two triangles in two textured materials.
StaticModel* objModel = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::EnterModelFolder(argc, argv);
    Fuzz::WriteFile("Model/lib.mtl", "newmtl T\nmap_Kd t.tga\nnewmtl U\nmap_Kd u.tga\n");
    Fuzz::WriteFile(ObjPath, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                             "mtllib lib.mtl\nusemtl T\nf 1/1/1 2/2/1 3/3/1\nusemtl U\nf 3/3/1 4/1/1 1/2/1\n");
    static StaticModel model;
    model.Load(ObjPath);
    objModel = &model;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    Fuzz::WriteFile(CachePath, input);

    StaticModel model;
    try {
        model.Load(ObjPath);
    } catch (const std::exception& exception) {
        Fuzz::RequireReportNamesModel(exception);
        return 0;
    }
    Fuzz::RequireDrawable(model);
    const std::string after = Fuzz::ReadFile(CachePath);
    if (after == input) {
        Fuzz::Require(model.vertexCount == 1, "a cache file left in place is the one that was read");
        return 0;
    }
    // Rejected: the model is the OBJ file's, and so is the cache file written in its place.
    Fuzz::RequireSameModel(model, *objModel);
    StaticModel reread;
    reread.Load(ObjPath);
    Fuzz::Require(reread.vertexCount == 1, "the replaced cache file is read");
    Fuzz::RequireSameModel(reread, *objModel);
    return 0;
}
