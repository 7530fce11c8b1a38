#pragma once
// A textured triangle mesh under construction and its writer. Faces are kept
// per material in the order the materials were first used and written as a
// Wavefront OBJ file with its MTL library, in the subset the game's loader
// reads: one "o" line, "mtllib" and "usemtl" lines, v, vt and vn lines with
// plain decimals, and faces of three or four corners, each corner written as
// position/texcoord/normal. Faces are counter-clockwise seen from their front;
// the normals given with the corners are expected to point to that side.

#include "Vec3.h"

#include <string>
#include <vector>

struct Vertex {
    Vec3 position;
    float u = 0.0f;
    float v = 0.0f;
    Vec3 normal;
};

class Mesh {
public:
    Mesh() = default;
    // A mesh whose faces use one material, declared and in use from the start.
    Mesh(const std::string& material, const std::string& textureFile);

    // Declares a material and the PNG file (beside the model) that is its texture.
    void DefineMaterial(const std::string& name, const std::string& textureFile);
    // Faces added from now on belong to this defined material.
    void UseMaterial(const std::string& name);

    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // The game's loader splits a quadrilateral into (a, b, c) and (c, d, a).
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);

    // Writes directory/name.obj and directory/name.mtl. Throws std::runtime_error
    // when a file cannot be written.
    void Write(const std::string& directory, const std::string& name) const;

private:
    struct Face {
        std::vector<Vertex> corners;
    };
    struct Group {
        std::string material;
        std::string textureFile;
        std::vector<Face> faces;
    };

    std::vector<Group> groups;
    int current = -1;
};
