#include "ModelCacheFile.h"

#include "StaticModel.h"

#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

// The arrays are written and read as they lie in memory, and the format is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the model cache file assumes a little-endian host");
static_assert(sizeof(float) == sizeof(uint32_t), "the model cache file stores 32-bit floats");

namespace {

constexpr const char* TemporarySuffix = ".tmp";
#ifdef MAP_POPULATE
// Where the system offers it, the whole file is brought in with the mapping
// itself instead of a page at a time while the arrays are copied out of it.
constexpr boost::interprocess::map_options_t MapOptions = MAP_POPULATE;
#else
constexpr boost::interprocess::map_options_t MapOptions = boost::interprocess::default_map_options;
#endif
constexpr size_t CornersPerTriangle = 3;
constexpr size_t PositionFloatsPerTriangle = 9; // x, y, z of three corners
constexpr size_t NormalFloatsPerTriangle = 9;   // x, y, z of three corners
constexpr size_t TexCoordFloatsPerTriangle = 6; // u, v of three corners
constexpr size_t SubMeshEntryMinimum = 8;       // bytes: first face and path length

void WriteValue(std::ofstream& file, uint32_t value)
{
    file.write(reinterpret_cast<const char*>(&value), sizeof(value));
}

template <class T> void WriteArray(std::ofstream& file, const std::vector<T>& array)
{
    WriteValue(file, static_cast<uint32_t>(array.size()));
    file.write(reinterpret_cast<const char*>(array.data()), static_cast<std::streamsize>(array.size() * sizeof(T)));
}

// Reads a mapped cache file and nothing beyond it: every count is checked against
// the bytes left before anything is allocated for it. The arrays are copied from
// the mapping straight into place, in one pass over their bytes; reading them into
// arrays sized first would clear every byte only to overwrite it.
class CacheReader {
public:
    CacheReader(const char* bytes, uint64_t size) : next(bytes), remaining(size) {}

    bool Read(void* destination, uint64_t bytes)
    {
        if (bytes > remaining) {
            return false;
        }
        std::memcpy(destination, next, bytes);
        Skip(bytes);
        return true;
    }

    bool ReadValue(uint32_t& value) { return Read(&value, sizeof(value)); }

    // The arrays lie at multiples of 4 bytes from the page-aligned start of the
    // mapping, so their elements are read in place.
    template <class T> bool ReadArray(std::vector<T>& array)
    {
        uint32_t count = 0;
        if (!ReadValue(count) || uint64_t{count} * sizeof(T) > remaining) {
            return false;
        }
        const T* const first = reinterpret_cast<const T*>(next);
        array.assign(first, first + count);
        Skip(uint64_t{count} * sizeof(T));
        return true;
    }

    // Whether every entry needs at least minimumBytes of what is left.
    bool Holds(uint64_t count, uint64_t minimumBytes) const { return count * minimumBytes <= remaining; }
    bool AtEnd() const { return remaining == 0; }

private:
    void Skip(uint64_t bytes)
    {
        next += bytes;
        remaining -= bytes;
    }

    const char* next;
    uint64_t remaining; // bytes
};

// The largest of the indices. A running maximum without an early exit is a loop
// the compiler turns into vector instructions, halving its cost at a few million
// indices; inlined into the reader, GCC 12 keeps it scalar, hence the attribute.
[[gnu::noinline]] uint32_t LargestIndex(const std::vector<uint32_t>& indices)
{
    uint32_t largest = 0;
    for (const uint32_t index : indices) {
        largest = largest < index ? index : largest;
    }
    return largest;
}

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
    if (!model.indices.empty() && LargestIndex(model.indices) >= model.indices.size()) {
        return false;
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
    using namespace boost::interprocess;
    // The file is mapped rather than read; an empty or unreadable one cannot be.
    mapped_region region;
    try {
        region = mapped_region(file_mapping(path.c_str(), read_only), read_only, 0, 0, nullptr, MapOptions);
    } catch (const interprocess_exception&) {
        return false;
    }
    CacheReader reader(static_cast<const char*>(region.get_address()), region.get_size());
    uint32_t subMeshCount = 0;
    if (!reader.ReadArray(model.positions) || !reader.ReadArray(model.normals) || !reader.ReadArray(model.texCoords) ||
        !reader.ReadArray(model.indices) || !reader.ReadValue(subMeshCount) ||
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
        reader.Read(texturePath.data(), pathLength);
        // The path ends at its first zero byte, if it holds one.
        const size_t zeroByte = texturePath.find('\0');
        if (zeroByte != std::string::npos) {
            texturePath.resize(zeroByte);
        }
    }
    return reader.AtEnd() && IsConsistent(model);
}
