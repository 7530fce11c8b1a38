/*
 * Collects faces in one group per material and turns them into an OBJ file and its MTL library. A
 * material has to be defined and then selected before a face is added, because the selected group
 * receives it. On writing, each corner becomes fixed-decimal text, and that text decides which
 * positions, texture coordinates and normals share a line. Groups come out in the order of their
 * definition, and those without faces appear in neither file.
 */
#include "Mesh.h"

#include <cassert>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

namespace {

// Four decimals keep a tenth of a millimetre per world unit, far below what a
// frame can show, and keep the files small.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    std::string result = text;
    // A rounded negative zero would read "-0.0000"; the loader accepts it, but
    // the files read more easily without.
    return result == "-0.0000" ? "0.0000" : result;
}

// Numbers each distinct line of one kind (v, vt, vn) once, in order of first use.
class LineTable {
public:
    explicit LineTable(const char* keyword) : keyword(keyword) {}

    // The key is the rounded text, so 0.12341 and 0.12344 both become "0.1234" and share an entry.
    int Index(const std::string& values)
    {
        const auto found = indices.find(values);
        if (found != indices.end()) {
            return found->second;
        }
        lines += keyword + " " + values + "\n";
        const int index = static_cast<int>(indices.size()) + 1;
        indices.emplace(values, index);
        return index;
    }

    const std::string& Lines() const { return lines; }

private:
    std::string keyword;
    std::unordered_map<std::string, int> indices;
    std::string lines;
};

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode: the loader expects "\n" line ends on every platform.
    std::ofstream file(path, std::ios::binary);
    file << text;
    // A failed open ends up here too, since writing to an unopened stream sets its error state.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

Mesh::Mesh(const std::string& material, const std::string& textureFile)
{
    DefineMaterial(material, textureFile);
    UseMaterial(material);
}

void Mesh::DefineMaterial(const std::string& name, const std::string& textureFile)
{
    // Leaves the selection alone, so a new material receives no faces until UseMaterial picks it.
    // If a name is defined twice, the first group is the one found.
    groups.push_back({name, textureFile, {}});
}

void Mesh::UseMaterial(const std::string& name)
{
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].material == name) {
            // An index stays valid when a later definition makes the vector move its groups; a
            // pointer would not.
            current = static_cast<int>(i);
            return;
        }
    }
    // A negated string literal is false, so reaching this line fails the assertion and shows the
    // text.
    assert(!"material used before it was defined");
}

void Mesh::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    assert(current >= 0);
    groups[current].faces.push_back({{a, b, c}});
}

void Mesh::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    assert(current >= 0);
    groups[current].faces.push_back({{a, b, c, d}});
}

void Mesh::Write(const std::string& directory, const std::string& name) const
{
    LineTable positions("v");
    LineTable texCoords("vt");
    LineTable normals("vn");
    std::string faces;
    for (const Group& group : groups) {
        if (group.faces.empty()) {
            continue;
        }
        faces += "usemtl " + group.material + "\n";
        for (const Face& face : group.faces) {
            faces += "f";
            for (const Vertex& corner : face.corners) {
                // Normalizing before the text is made lets parallel normals of different lengths
                // share one vn line.
                const Vec3 n = Normalized(corner.normal);
                const int p = positions.Index(Number(corner.position.x) + " " + Number(corner.position.y) + " " +
                                              Number(corner.position.z));
                const int t = texCoords.Index(Number(corner.u) + " " + Number(corner.v));
                const int q = normals.Index(Number(n.x) + " " + Number(n.y) + " " + Number(n.z));
                faces += " " + std::to_string(p) + "/" + std::to_string(t) + "/" + std::to_string(q);
            }
            faces += "\n";
        }
    }

    std::string materials;
    for (const Group& group : groups) {
        if (group.faces.empty()) {
            continue;
        }
        materials += "newmtl " + group.material + "\nKd 1.0000 1.0000 1.0000\nmap_Kd " + group.textureFile + "\n";
    }
    WriteFile(directory + "/" + name + ".mtl", materials);
    // The faces were gathered separately because the three tables are complete only after the last
    // corner. The mtllib line holds a bare file name, so both files must stay in the same
    // directory.
    WriteFile(directory + "/" + name + ".obj", "# lagunar " + name + ", made by the asset generator\nmtllib " + name +
                                                   ".mtl\no " + name + "\n" + positions.Lines() + texCoords.Lines() +
                                                   normals.Lines() + faces);
}
