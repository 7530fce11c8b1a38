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
    void Load(std::string path);
    void Draw();
    CollisionModel GetBoundingBox() const;

    void SaveBinary(std::string path);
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
