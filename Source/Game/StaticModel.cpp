#include "StaticModel.h"

#include "Exception.h"
#include "Messages.h"
#include "ModelCacheFile.h"
#include "ObjParser.h"

#include <boost/exception/exception.hpp>
#include <boost/filesystem/operations.hpp>

#include <GL/glew.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <numeric>

namespace {

constexpr const char* CacheSuffix = ".bin";
constexpr size_t CornersPerTriangle = 3;
constexpr size_t PositionFloats = 3; // x, y, z
constexpr size_t NormalFloats = 3;   // x, y, z
constexpr size_t TexCoordFloats = 2; // u, v
constexpr size_t IndicesPerCorner = 3;

// Everything up to and including the last "/", else up to the last "\", else
// nothing: a forward slash anywhere wins over a later backslash.
std::string DirectoryOf(const std::string& path)
{
    size_t separator = path.rfind('/');
    if (separator == std::string::npos) {
        separator = path.rfind('\\');
    }
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The whole file in one read, into a buffer that is not cleared first; false if
// it is no regular file or cannot be read.
bool ReadWholeFile(const std::string& path, std::unique_ptr<char[]>& contents, size_t& size)
{
    // Asked of the file system, not of the opened stream: a directory opens as a
    // stream too, and seeking to its end can report any size at all.
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const uintmax_t length = boost::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file.is_open()) {
        return false;
    }
    size = static_cast<size_t>(length);
    contents.reset(new char[size]);
    file.read(contents.get(), static_cast<std::streamsize>(size));
    return static_cast<size_t>(file.gcount()) == size;
}

void CopyCornerData(const std::vector<float>& list, int32_t oneBasedIndex, size_t width, float* destination)
{
    const float* source = list.data() + static_cast<size_t>(oneBasedIndex - 1) * width;
    std::copy(source, source + width, destination);
}

// Gives every triangle corner its own position, texture coordinate and normal.
// The parser has checked every index against its list.
void ExpandCorners(const ObjData& data, StaticModel& model)
{
    const size_t cornerCount = CornersPerTriangle * static_cast<size_t>(data.triangleCount);
    model.vertexCount = static_cast<uint32_t>(cornerCount);
    model.positions.resize(cornerCount * PositionFloats);
    model.normals.resize(cornerCount * NormalFloats);
    model.texCoords.resize(cornerCount * TexCoordFloats);
    model.indices.resize(cornerCount);
    std::iota(model.indices.begin(), model.indices.end(), 0u);
    for (size_t corner = 0; corner < cornerCount; ++corner) {
        const int32_t* indices = &data.corners[corner * IndicesPerCorner];
        CopyCornerData(data.positions, indices[0], PositionFloats, &model.positions[corner * PositionFloats]);
        CopyCornerData(data.texCoords, indices[1], TexCoordFloats, &model.texCoords[corner * TexCoordFloats]);
        CopyCornerData(data.normals, indices[2], NormalFloats, &model.normals[corner * NormalFloats]);
    }
}

// Failures are reported at the loader's location, `StaticModel::Load`.
void LoadObj(const std::string& path, StaticModel& model, const boost::source_location& loader)
{
    // Lives only for this load: the sub-meshes keep copies of the materials they use.
    MaterialLib materials;
    std::cout << "Loading StaticModel " << path << std::endl;
    std::unique_ptr<char[]> text;
    size_t textSize = 0;
    if (!ReadWholeFile(path, text, textSize)) {
        boost::throw_exception(Exception() << ErrorFile(ex_file_class(path)) << ErrorMessage(Messages::ModelNotLoaded),
                               loader);
    }
    std::cout << "Lese Datei ein..." << std::endl;
    ObjData data;
    ParseObj(std::string_view(text.get(), textSize), DirectoryOf(path), materials, data, loader);
    model.subMeshes = std::move(data.subMeshes);
    model.subMeshes.push_back(SubMesh{data.triangleCount, Material()});

    std::cout << "Datei gelesen" << std::endl;
    std::cout << data.positions.size() / PositionFloats << " Vertexpositionen geladen!" << std::endl;
    std::cout << data.normals.size() / NormalFloats << " Vertexnormalen geladen!" << std::endl;
    std::cout << data.texCoords.size() / TexCoordFloats << " Texturkoordinaten geladen!" << std::endl;
    std::cout << data.triangleCount << " Faces geladen! " << std::endl;

    std::cout << "Verarbeite Daten..." << std::endl;
    ExpandCorners(data, model);

    std::cout << "Submeshs:" << std::endl;
    for (const SubMesh& subMesh : model.subMeshes) {
        std::cout << "Index: " << subMesh.firstFace << std::endl;
    }
    std::cout << "Model " << path << " successfully loaded!" << std::endl;
}

} // namespace

void StaticModel::Load(std::string path)
{
    try {
        name = path;
        const std::string cachePath = path + CacheSuffix;
        // No dates are compared: an existing cache file always wins over the OBJ file.
        if (std::ifstream(cachePath, std::ios::binary).is_open()) {
            LoadBinary(cachePath);
            // A damaged cache file leaves the model empty; parse the OBJ file instead.
            if (vertexCount != 0) {
                return;
            }
        }
        LoadObj(path, *this, BOOST_CURRENT_LOCATION);
        SaveBinary(cachePath);
    } catch (boost::exception& exception) {
        exception << ErrorModel(path);
        throw;
    }
}

// Leaves GL_TEXTURE_2D enabled (see Material::Unbind).
void StaticModel::Draw()
{
    if (vertexCount == 0) {
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(PositionFloats, GL_FLOAT, 0, positions.data());
    glTexCoordPointer(TexCoordFloats, GL_FLOAT, 0, texCoords.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    // The last entry only marks where the previous one ends.
    for (size_t i = 0; i + 1 < subMeshes.size(); ++i) {
        const int32_t firstFace = subMeshes[i].firstFace;
        const GLsizei count = static_cast<GLsizei>(CornersPerTriangle) * (subMeshes[i + 1].firstFace - firstFace);
        subMeshes[i].material.Bind();
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices.data() + CornersPerTriangle * firstFace);
        subMeshes[i].material.Unbind();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

// A model without positions has no box; it gets an empty one at the origin.
CollisionModel StaticModel::GetBoundingBox() const
{
    if (positions.size() < PositionFloats) {
        return CollisionModel();
    }
    float minimum[PositionFloats] = {positions[0], positions[1], positions[2]};
    float maximum[PositionFloats] = {positions[0], positions[1], positions[2]};
    for (size_t i = 0; i + PositionFloats <= positions.size(); i += PositionFloats) {
        for (size_t axis = 0; axis < PositionFloats; ++axis) {
            minimum[axis] = std::min(minimum[axis], positions[i + axis]);
            maximum[axis] = std::max(maximum[axis], positions[i + axis]);
        }
    }
    return CollisionModel(minimum[0], minimum[1], minimum[2], maximum[0], maximum[1], maximum[2]);
}

void StaticModel::SaveBinary(std::string path)
{
    std::cout << "Saving " << path << std::endl;
    WriteModelCacheFile(path, *this);
}

void StaticModel::LoadBinary(std::string path)
{
    std::cout << "Loading " << path << std::endl;
    std::vector<std::string> texturePaths;
    if (!ReadModelCacheFile(path, *this, texturePaths)) {
        std::cerr << "WARNING: damaged model cache file ignored: " << path << std::endl;
        positions.clear();
        normals.clear();
        texCoords.clear();
        indices.clear();
        subMeshes.clear();
        vertexCount = 0;
        return;
    }
    // Textures only once the whole file is known to be sound.
    for (size_t i = 0; i < subMeshes.size(); ++i) {
        if (!texturePaths[i].empty()) {
            subMeshes[i].material.SetTexture(texturePaths[i]);
        }
    }
    // Not the index count: only the test for zero in Draw uses it.
    vertexCount = 1;
}
