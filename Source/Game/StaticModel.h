#pragma once
// An unanimated triangle mesh from a Wavefront OBJ file, with one texture per
// material range. Every triangle corner has its own position, normal and texture
// coordinate, so a draw is one glDrawElements per material straight from these
// arrays. The first load of a file writes a cache file beside it (the OBJ path
// followed by ".bin"), and every later load reads that file instead.

#include "Geometry.h"
#include "MaterialLib.h"

#include <cstdint>
#include <string>
#include <vector>

struct SubMesh {
    int32_t firstFace = 0;
    Material material;
};

class StaticModel {
public:
    // Reads path + ".bin" if it exists and is sound, else parses the OBJ file and
    // writes that cache file. Every exception leaving it carries the model path;
    // a failed load leaves the model partly filled.
    void Load(std::string path);
    // One glDrawElements per material range; leaves GL_TEXTURE_2D enabled.
    void Draw();
    // The box around every triangle corner; an empty box at the origin without any.
    CollisionModel GetBoundingBox() const;

    // Writes the cache file; a location that cannot be written is skipped silently.
    void SaveBinary(std::string path);
    // Reads the cache file and loads its textures. A file that is not a sound cache
    // file is reported on standard error and leaves the model empty (vertexCount 0).
    void LoadBinary(std::string path);

    std::string name;
    // Only its test for zero matters: a cache load sets it to 1.
    uint32_t vertexCount = 0;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<uint32_t> indices;
    // In file order of the "usemtl" lines, ended by a terminator whose firstFace is
    // the triangle count; entry i covers the triangles up to entry i + 1.
    std::vector<SubMesh> subMeshes;
};
