#include "ModelCacheFile.h"

#include "StaticModel.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

// The arrays are written and read as they lie in memory, and the format is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the model cache file assumes a little-endian host");
static_assert(sizeof(float) == sizeof(uint32_t), "the model cache file stores 32-bit floats");

namespace {

constexpr const char* TemporarySuffix = ".tmp";
constexpr size_t CornersPerTriangle = 3;
constexpr size_t PositionFloatsPerTriangle = 9; // x, y, z of three corners
constexpr size_t NormalFloatsPerTriangle = 9;   // x, y, z of three corners
constexpr size_t TexCoordFloatsPerTriangle = 6; // u, v of three corners
constexpr size_t SubMeshEntryMinimum = 8;       // bytes: first face and path length

void WriteValue(std::ofstream& file, uint32_t value)
{
    file.write(reinterpret_cast<const char*>(&value), sizeof(value));
}

template <class T>
void WriteArray(std::ofstream& file, const std::vector<T>& array)
{
    WriteValue(file, static_cast<uint32_t>(array.size()));
    file.write(reinterpret_cast<const char*>(array.data()), static_cast<std::streamsize>(array.size() * sizeof(T)));
}

// Reads from the file no more than it holds: every count is checked against the
// bytes left before anything is allocated for it.
class CacheReader {
public:
    explicit CacheReader(const std::string& path) : file(path, std::ios::binary)
    {
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        file.seekg(0, std::ios::beg);
        sound = file.good() && size >= 0;
        remaining = sound ? static_cast<uint64_t>(size) : 0;
    }

    bool Read(void* destination, uint64_t bytes)
    {
        if (!sound || bytes > remaining) {
            return sound = false;
        }
        if (bytes > 0) {
            file.read(static_cast<char*>(destination), static_cast<std::streamsize>(bytes));
            sound = static_cast<uint64_t>(file.gcount()) == bytes;
            remaining -= bytes;
        }
        return sound;
    }

    bool ReadValue(uint32_t& value) { return Read(&value, sizeof(value)); }

    template <class T>
    bool ReadArray(std::vector<T>& array)
    {
        uint32_t count = 0;
        if (!ReadValue(count) || uint64_t{count} * sizeof(T) > remaining) {
            return sound = false;
        }
        array.resize(count);
        return Read(array.data(), uint64_t{count} * sizeof(T));
    }

    // Whether every entry needs at least minimumBytes of what is left.
    bool Holds(uint64_t count, uint64_t minimumBytes) const { return count * minimumBytes <= remaining; }
    bool AtEnd() const { return sound && remaining == 0; }

private:
    std::ifstream file;
    uint64_t remaining = 0; // bytes
    bool sound = false;
};

// The arrays must describe whole triangles with every index inside them, and the
// sub-meshes must split those triangles in order and end with the terminator,
// or drawing would read outside the arrays.
bool IsConsistent(const StaticModel& model)
{
    const size_t triangles = model.indices.size() / CornersPerTriangle;
    if (model.indices.size() % CornersPerTriangle != 0 ||
        model.positions.size() != triangles * PositionFloatsPerTriangle ||
        model.normals.size() != triangles * NormalFloatsPerTriangle ||
        model.texCoords.size() != triangles * TexCoordFloatsPerTriangle || model.subMeshes.empty() ||
        model.subMeshes.back().firstFace != static_cast<int64_t>(triangles)) {
        return false;
    }
    const uint32_t cornerCount = static_cast<uint32_t>(model.indices.size());
    for (const uint32_t index : model.indices) {
        if (index >= cornerCount) {
            return false;
        }
    }
    int32_t previousFirstFace = 0;
    for (const SubMesh& subMesh : model.subMeshes) {
        if (subMesh.firstFace < previousFirstFace) {
            return false;
        }
        previousFirstFace = subMesh.firstFace;
    }
    return true;
}

} // namespace

void WriteModelCacheFile(const std::string& path, const StaticModel& model)
{
    const std::string temporaryPath = path + TemporarySuffix;
    {
        std::ofstream file(temporaryPath, std::ios::binary | std::ios::trunc);
        if (!file.is_open()) {
            return;
        }
        WriteArray(file, model.positions);
        WriteArray(file, model.normals);
        WriteArray(file, model.texCoords);
        WriteArray(file, model.indices);
        WriteValue(file, static_cast<uint32_t>(model.subMeshes.size()));
        for (const SubMesh& subMesh : model.subMeshes) {
            const std::string& texturePath = subMesh.material.texturePath;
            WriteValue(file, static_cast<uint32_t>(subMesh.firstFace));
            WriteValue(file, static_cast<uint32_t>(texturePath.size()));
            file.write(texturePath.data(), static_cast<std::streamsize>(texturePath.size()));
        }
        file.close();
        if (file.fail()) {
            std::remove(temporaryPath.c_str());
            return;
        }
    }
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        std::remove(temporaryPath.c_str());
    }
}

bool ReadModelCacheFile(const std::string& path, StaticModel& model, std::vector<std::string>& texturePaths)
{
    CacheReader reader(path);
    uint32_t subMeshCount = 0;
    if (!reader.ReadArray(model.positions) || !reader.ReadArray(model.normals) ||
        !reader.ReadArray(model.texCoords) || !reader.ReadArray(model.indices) || !reader.ReadValue(subMeshCount) ||
        !reader.Holds(subMeshCount, SubMeshEntryMinimum)) {
        return false;
    }
    model.subMeshes.assign(subMeshCount, SubMesh());
    texturePaths.assign(subMeshCount, std::string());
    for (uint32_t i = 0; i < subMeshCount; ++i) {
        uint32_t firstFace = 0;
        uint32_t pathLength = 0;
        if (!reader.ReadValue(firstFace) || !reader.ReadValue(pathLength) || !reader.Holds(pathLength, 1)) {
            return false;
        }
        model.subMeshes[i].firstFace = static_cast<int32_t>(firstFace);
        std::string& texturePath = texturePaths[i];
        texturePath.resize(pathLength);
        if (!reader.Read(texturePath.data(), pathLength)) {
            return false;
        }
        // The path ends at its first zero byte, if it holds one.
        const size_t zeroByte = texturePath.find('\0');
        if (zeroByte != std::string::npos) {
            texturePath.resize(zeroByte);
        }
    }
    return reader.AtEnd() && IsConsistent(model);
}
