/*
 * Loads a small OBJ model through StaticModel and checks the binary cache kept beside it: its byte
 * layout, when it is read in place of the OBJ file, and when it is rejected and rebuilt. The first
 * Load parses the text and writes the cache; a later Load of the same path reads that file if it
 * holds together. Most tests therefore load once before they read, damage or delete the cache. The
 * text printed on standard output tells which of the two files was used.
 */
#include "GLContext.h"
#include "Messages.h"
#include "ScratchFolder.h"
#include "StaticModel.h"
#include "ThrownTags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The model is always loaded by this path; the cache path is the same with ".bin" added.
constexpr const char* ObjPath = "Model/m.obj";
constexpr const char* CachePath = "Model/m.obj.bin";
// 25 bytes, as the material library gives it: the model's directory and the name.
constexpr const char* TexturePath = "Model/texture_of_blok.tga";

// Byte offsets in the cache file of the two-triangle model below.
constexpr size_t NormalCountOffset = 4 + 18 * 4;
// Each array is stored as a 4-byte count followed by 4-byte values. Normals start their count at
// 76, and 76 + 4 + 72 + 4 + 48 puts the index count at 204.
constexpr size_t IndexCountOffset = NormalCountOffset + 4 + 18 * 4 + 4 + 12 * 4;
constexpr size_t SubMeshCountOffset = IndexCountOffset + 4 + 6 * 4;
// An entry holds the first face, the path length and the path's bytes, so entries differ in size
// and only the first has a fixed offset, 236.
constexpr size_t FirstEntryOffset = SubMeshCountOffset + 4;
// The first entry takes 8 + 25 bytes from 236 on and the terminator 8 more, which gives 277.
constexpr size_t ValidCacheSize = 277; // bytes

// Gives each test a fresh model, material library and texture in the scratch folder, with no cache
// yet.
class ModelCacheTest : public GLTest {
protected:
    ModelCacheTest()
    {
        ScratchFolder::Write(TexturePath, ScratchFolder::SolidTga(200, 100, 50));
        ScratchFolder::Write("Model/lib.mtl", "newmtl Tex\nmap_Kd texture_of_blok.tga\n");
        // Two triangles in one textured material, with values that only survive bit for bit.
        ScratchFolder::Write(ObjPath, "v 0.1 -0 1e-40\nv 3.4028235e38 2 3\nv 1 1 0.3333333\nv 0 1 -7.5e-3\n"
                                      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.7 1\n"
                                      "vn 0 0 1\n"
                                      "mtllib lib.mtl\nusemtl Tex\n"
                                      "f 1/1/1 2/2/1 3/3/1 4/4/1\n");
    }

    // Loads the model quietly from whichever file wins and returns what it printed on standard output.
    static std::string LoadQuietly(StaticModel& model)
    {
        // If Load threw, the capture would stay open, so the test that expects an exception does
        // its own capturing.
        testing::internal::CaptureStdout();
        model.Load(ObjPath);
        return testing::internal::GetCapturedStdout();
    }

    static void ExpectSameModel(const StaticModel& actual, const StaticModel& expected)
    {
        EXPECT_EQ(actual.positions.size(), expected.positions.size());
        // Compared as bytes because == treats -0 and 0 as equal; the model holds both a -0 and the
        // tiny 1e-40 for this.
        EXPECT_EQ(std::memcmp(actual.positions.data(), expected.positions.data(), expected.positions.size() * 4), 0);
        EXPECT_EQ(std::memcmp(actual.normals.data(), expected.normals.data(), expected.normals.size() * 4), 0);
        EXPECT_EQ(actual.texCoords, expected.texCoords);
        EXPECT_EQ(actual.indices, expected.indices);
        // Must stop here on a mismatch, as the loop indexes both vectors by the expected size.
        ASSERT_EQ(actual.subMeshes.size(), expected.subMeshes.size());
        for (size_t i = 0; i < expected.subMeshes.size(); ++i) {
            EXPECT_EQ(actual.subMeshes[i].firstFace, expected.subMeshes[i].firstFace);
            EXPECT_EQ(actual.subMeshes[i].material.texturePath, expected.subMeshes[i].material.texturePath);
            EXPECT_EQ(actual.subMeshes[i].material.texture, expected.subMeshes[i].material.texture);
        }
    }

    ScratchFolder scratch;
};

// Copies the bytes instead of casting the pointer, since the offsets after a path need not be
// multiples of four.
uint32_t ValueAt(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// Overwrites four bytes in place, so the file keeps its length and only the chosen value is wrong.
void SetValueAt(std::string& bytes, size_t offset, uint32_t value)
{
    std::memcpy(&bytes[offset], &value, sizeof(value));
}

} // namespace

// The face has four corners and becomes two triangles with six separate corners, which gives 18
// position values, 18 normal values and 12 texture coordinates.
TEST_F(ModelCacheTest, FirstLoadWritesEveryFieldInOrder)
{
    StaticModel model;
    LoadQuietly(model);
    const std::string bytes = ScratchFolder::Read(CachePath);
    ASSERT_EQ(std::strlen(TexturePath), 25u);
    // 20 + 4 x (18 + 18 + 12 + 6) + (8 + 25) + 8
    ASSERT_EQ(bytes.size(), ValidCacheSize);
    // The counts are of single floats, not of vertices: 6 corners x 3.
    EXPECT_EQ(ValueAt(bytes, 0), 18u);
    EXPECT_EQ(std::memcmp(bytes.data() + 4, model.positions.data(), 18 * 4), 0);
    EXPECT_EQ(ValueAt(bytes, NormalCountOffset), 18u);
    EXPECT_EQ(ValueAt(bytes, NormalCountOffset + 4 + 18 * 4), 12u);
    EXPECT_EQ(ValueAt(bytes, IndexCountOffset), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        // Corners are not shared between the triangles, so the indices simply run from 0 to 5.
        EXPECT_EQ(ValueAt(bytes, IndexCountOffset + 4 + 4 * i), i);
    }
    // One textured range plus the terminator.
    EXPECT_EQ(ValueAt(bytes, SubMeshCountOffset), 2u);
    EXPECT_EQ(ValueAt(bytes, FirstEntryOffset), 0u);
    EXPECT_EQ(ValueAt(bytes, FirstEntryOffset + 4), 25u);
    EXPECT_EQ(bytes.substr(FirstEntryOffset + 8, 25), TexturePath);
    // The terminator: the triangle count and no texture path.
    EXPECT_EQ(ValueAt(bytes, ValidCacheSize - 8), 2u);
    EXPECT_EQ(ValueAt(bytes, ValidCacheSize - 4), 0u);
    EXPECT_FALSE(ScratchFolder::Exists(std::string(CachePath) + ".tmp"));
}

TEST_F(ModelCacheTest, ExistingCacheIsReadBitForBitWithoutOpeningTheObjFile)
{
    StaticModel parsed;
    LoadQuietly(parsed);
    // With the OBJ file gone, a load can only succeed from the cache.
    std::remove(ObjPath);

    StaticModel cached;
    EXPECT_EQ(LoadQuietly(cached), "Loading Model/m.obj.bin\n");
    ExpectSameModel(cached, parsed);
    // The name stays the OBJ path even though the data came from the cache file.
    EXPECT_EQ(cached.name, ObjPath);
    EXPECT_EQ(cached.vertexCount, 1u);
    EXPECT_NE(cached.subMeshes[0].material.texture, 0u);
    // The second sub-mesh is the terminator, which has no texture.
    EXPECT_EQ(cached.subMeshes[1].material.texture, 0u);
}

// Two materials make two ranges and the terminator makes the third sub-mesh. The first texture is
// checked against zero so that the equality below cannot pass on two missing textures.
TEST_F(ModelCacheTest, MaterialsNamingOneTextureComeBackSharingIt)
{
    ScratchFolder::Write("Model/lib.mtl",
                         "newmtl A\nmap_Kd texture_of_blok.tga\nnewmtl B\nmap_Kd texture_of_blok.tga\n");
    ScratchFolder::Write(ObjPath, "v 0 0 0\nvt 0 0\nvn 0 0 1\nmtllib lib.mtl\n"
                                  "usemtl A\nf 1/1/1 1/1/1 1/1/1\nusemtl B\nf 1/1/1 1/1/1 1/1/1\n");
    StaticModel parsed;
    LoadQuietly(parsed);
    StaticModel cached;
    EXPECT_EQ(LoadQuietly(cached), "Loading Model/m.obj.bin\n");
    ASSERT_EQ(cached.subMeshes.size(), 3u);
    EXPECT_NE(cached.subMeshes[0].material.texture, 0u);
    EXPECT_EQ(cached.subMeshes[0].material.texture, cached.subMeshes[1].material.texture);
}

TEST_F(ModelCacheTest, TexturePathEndsAtAZeroByteAndItsFailuresCarryTheModelPath)
{
    StaticModel parsed;
    LoadQuietly(parsed);
    const std::string valid = ScratchFolder::Read(CachePath);

    // "Model/a.tga", a zero byte and what is left of the longer name.
    const std::string shorterPath = "Model/a.tga";
    std::string zeroed = valid;
    // Replaces 12 bytes with 12, the 11 of the path and the zero, so the stored length remains 25
    // and the file size still fits.
    zeroed.replace(FirstEntryOffset + 8, shorterPath.size() + 1, shorterPath + '\0');
    ScratchFolder::Write(shorterPath, ScratchFolder::SolidTga(1, 2, 3));
    ScratchFolder::Write(CachePath, zeroed);
    StaticModel shortened;
    LoadQuietly(shortened);
    EXPECT_EQ(shortened.subMeshes[0].material.texturePath, shorterPath);

    std::string missing = valid;
    // Index 24 is the last of the path's 25 characters. The cache stays well formed; only the
    // texture it names does not exist.
    missing[FirstEntryOffset + 8 + 24] = 'b'; // ".tgb"
    ScratchFolder::Write(CachePath, missing);
    StaticModel failing;
    testing::internal::CaptureStdout();
    const ThrownTags tags = CatchTags([&] { failing.Load(ObjPath); });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tags.message, Messages::TextureNotLoaded);
    EXPECT_EQ(tags.file, "Model/texture_of_blok.tgb");
    // The failure names the model being loaded as well as the texture file.
    EXPECT_EQ(tags.model, ObjPath);
}

// Parsing the same OBJ file again must give the same bytes, so the rewritten cache is compared
// whole.
TEST_F(ModelCacheTest, DeletedCacheIsWrittenAgainRightAfterTheParse)
{
    StaticModel first;
    LoadQuietly(first);
    const std::string written = ScratchFolder::Read(CachePath);
    std::remove(CachePath);

    StaticModel second;
    const std::string out = LoadQuietly(second);
    EXPECT_NE(out.find("Model Model/m.obj successfully loaded!\nSaving Model/m.obj.bin\n"), std::string::npos) << out;
    EXPECT_EQ(ScratchFolder::Read(CachePath), written);
}

TEST_F(ModelCacheTest, DamagedCacheIsIgnoredWithAWarningAndReplaced)
{
    StaticModel parsed;
    LoadQuietly(parsed);
    const std::string valid = ScratchFolder::Read(CachePath);

    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    // Each entry breaks one rule of the valid file. Six corners allow indices 0 to 5, so 6 is out
    // of range; the terminator's first face is 2, so an entry starting at 3 goes backwards;
    // 0xFFFFFFFF read as a signed first face is -1.
    const Damage damages[] = {
        {"empty file", [](std::string& bytes) { bytes.clear(); }},
        {"cut inside the first count", [](std::string& bytes) { bytes.resize(3); }},
        {"cut after the first count", [](std::string& bytes) { bytes.resize(4); }},
        {"cut inside the normals", [](std::string& bytes) { bytes.resize(100); }},
        {"cut inside the last entry", [](std::string& bytes) { bytes.resize(bytes.size() - 1); }},
        {"bytes to spare", [](std::string& bytes) { bytes += "x"; }},
        {"count beyond the file", [](std::string& bytes) { SetValueAt(bytes, 0, 0xFFFFFFFFu); }},
        {"counts that disagree", [](std::string& bytes) { SetValueAt(bytes, NormalCountOffset, 17); }},
        {"index outside the arrays", [](std::string& bytes) { SetValueAt(bytes, IndexCountOffset + 4, 6); }},
        {"sub-mesh count beyond the file", [](std::string& bytes) { SetValueAt(bytes, SubMeshCountOffset, 1u << 30); }},
        {"no terminator",
         [](std::string& bytes) {
             // The count is lowered along with the cut, so the file's length still agrees with it
             // and only the missing terminator can be the reason for refusal.
             SetValueAt(bytes, SubMeshCountOffset, 1);
             bytes.resize(bytes.size() - 8);
         }},
        {"terminator short of the triangles", [](std::string& bytes) { SetValueAt(bytes, bytes.size() - 8, 1); }},
        {"first faces going backwards", [](std::string& bytes) { SetValueAt(bytes, FirstEntryOffset, 3); }},
        {"negative first face", [](std::string& bytes) { SetValueAt(bytes, FirstEntryOffset, 0xFFFFFFFFu); }},
        {"path length beyond the file",
         [](std::string& bytes) { SetValueAt(bytes, FirstEntryOffset + 4, 0x7FFFFFFFu); }},
    };
    for (const Damage& damage : damages) {
        // Starts from the valid bytes each time, so the damages do not add up.
        std::string bytes = valid;
        damage.apply(bytes);
        ScratchFolder::Write(CachePath, bytes);

        StaticModel model;
        testing::internal::CaptureStderr();
        const std::string out = LoadQuietly(model);
        // The warning goes to standard error and names the cache file, while the parse message on
        // standard output shows the fallback to the OBJ file.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(CachePath), std::string::npos) << damage.what;
        EXPECT_NE(out.find("Loading StaticModel Model/m.obj\n"), std::string::npos) << damage.what;
        ExpectSameModel(model, parsed);
        // The damaged file has been overwritten with the bytes of a first load.
        EXPECT_EQ(ScratchFolder::Read(CachePath), valid) << damage.what;
    }
}

// The folder does not exist. The save announces itself, then gives up without an error, an
// exception or a new folder, so a model stays usable where no cache can be written.
TEST_F(ModelCacheTest, UnwritableLocationIsSilent)
{
    StaticModel model;
    LoadQuietly(model);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    model.SaveBinary("absent/m.obj.bin");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Saving absent/m.obj.bin\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(ScratchFolder::Exists("absent"));
}

TEST_F(ModelCacheTest, ModelWithoutTrianglesIsTwentyEightBytes)
{
    ScratchFolder::Write(ObjPath, "# nothing\n");
    StaticModel empty;
    LoadQuietly(empty);
    // Five counts of 4 bytes, four for the arrays and one for the sub-meshes, plus the 8-byte
    // terminator.
    EXPECT_EQ(ScratchFolder::Read(CachePath).size(), 28u);
    StaticModel cached;
    EXPECT_EQ(LoadQuietly(cached), "Loading Model/m.obj.bin\n");
    // The only sub-mesh is the terminator, which is written even for a model without triangles.
    EXPECT_EQ(cached.subMeshes.size(), 1u);
}
