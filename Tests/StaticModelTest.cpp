/*
 * Exercises the loading of a small OBJ text format through StaticModel, then the drawing of the
 * result. Each case writes model text and any material files into a scratch folder, loads them,
 * and compares the expanded vertex arrays, sub-mesh bounds, console output or pixels with values
 * worked out by hand. Failing loads go through CatchTags, which turns the thrown error into a
 * ThrownTags value whose message, file, detail and model fields can be compared. Files must be
 * written before the load that reads them, and output capture must begin before the load that
 * prints.
 */
#include "StaticModel.h"
#include "GLContext.h"
#include "Messages.h"
#include "ResourcesManager.h"
#include "ScratchFolder.h"
#include "ThrownTags.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Relative path, which is also the exact text expected back as the model's name and in the model
// tag of errors. Material files named in the OBJ text resolve beside it, under m/.
constexpr const char* ModelPath = "m/model.obj";

// Four corners of a unit square, with texture coordinates and one normal.
constexpr const char* Square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                               "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                               "vn 0 0 1\n";

// GoogleTest builds a new fixture for each test, so the scratch member is constructed before each
// test body and destroyed after it, and the tests share no fixture state.
class StaticModelTest : public GLTest {
protected:
    // Rewrites the same path on every call, so a loop can feed one text after another. It is
    // static so that the static FailureOf can call it inside its lambda.
    static void LoadFrom(StaticModel& model, const std::string& obj)
    {
        ScratchFolder::Write(ModelPath, obj);
        model.Load(ModelPath);
    }

    // Every call loads into a new model, so leftovers of one failed load can't influence the next.
    // Only the tags outlive the call.
    static ThrownTags FailureOf(const std::string& obj)
    {
        StaticModel model;
        return CatchTags([&] { LoadFrom(model, obj); });
    }

    ScratchFolder scratch;
};

// Gives the expected arrays a type that compares with the model's vectors. The call's parentheses
// also keep the commas of the braced list from splitting the arguments of EXPECT_EQ. The
// comparison is exact, with no tolerance.
std::vector<float> Floats(std::initializer_list<float> values)
{
    return values;
}

// A failure of the model's own files is reported at the loader, whatever helper
// found it, so that a report names the operation a player's model failed in.
bool ReportedByTheLoader(const ThrownTags& tags)
{
    const std::string module = "Source/Game/StaticModel.cpp";
    // The opening bracket in the search text rules out longer method names that merely begin with
    // Load. The file is compared by its ending, so any leading directories are accepted. The size
    // check must come first: with a shorter path the unsigned subtraction would wrap and compare
    // would throw std::out_of_range.
    return tags.throwFunction.find("StaticModel::Load(") != std::string::npos &&
           tags.throwFile.size() >= module.size() &&
           tags.throwFile.compare(tags.throwFile.size() - module.size(), module.size(), module) == 0;
}

} // namespace

TEST_F(StaticModelTest, QuadrilateralIsSplitIntoFirstSecondThirdAndThirdFourthFirst)
{
    StaticModel model;
    LoadFrom(model, std::string(Square) + "f 1/1/1 2/2/1 3/3/1 4/4/1\n");
    EXPECT_EQ(model.name, ModelPath);
    EXPECT_EQ(model.vertexCount, 6u);
    // Corners 1 2 3 and then 3 4 1 are written out in full, so the two corners on the diagonal
    // appear twice: 2 triangles times 3 corners gives the 6 vertices above, and the indices simply
    // count 0 to 5.
    EXPECT_EQ(model.positions, Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(model.texCoords, Floats({0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(model.normals, Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(model.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(model.subMeshes.size(), 1u) << "only the terminator without usemtl";
    // The closing entry holds the total number of triangles, not of face lines: one quadrilateral
    // counts as 2.
    EXPECT_EQ(model.subMeshes[0].firstFace, 2);
    EXPECT_EQ(model.subMeshes[0].material.texture, 0u);
}

// The text mixes both line endings, and the spaces around the vn line must not matter. The fourth
// value of v and the third of vt are dropped, so positions stay at three floats per vertex and
// texture coordinates at two.
TEST_F(StaticModelTest, IgnoresCommentsSmoothingExtraValuesAndBlankLines)
{
    StaticModel model;
    LoadFrom(model, "# made by hand\r\n"
                    "\r\n"
                    "   \n"
                    "v 0 0 0 1\nv 1 0 0 1\nv 1 1 0 1\nv 0 1 0 1\n"
                    "vt 0 0 0\nvt 1 0 0\nvt 1 1 0\nvt 0 1 0\n"
                    "  vn 0 0 1  \r\n"
                    "s off\n"
                    "s 1\n"
                    // Five or more corners give only the first triangle.
                    "f 1/1/1 2/2/1 3/3/1 4/4/1 1/1/1\n"
                    "f 4/4/1 3/3/1 2/2/1"); // the last line needs no newline
    EXPECT_EQ(model.vertexCount, 6u);
    // The five-cornered face yields corners 1 2 3 alone and the last line yields 4 3 2, which
    // makes 6 vertices in total.
    EXPECT_EQ(model.positions, Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(model.texCoords, Floats({0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0}));
}

TEST_F(StaticModelTest, BadLinesFailWithTheLineAndTheModelPath)
{
    struct Case {
        std::string line;
        const char* message;
    };
    // Separators are strict: a tab does not replace a space, and a second space after mtllib is an
    // error. Too few or too many values in a corner give FaceValuesNotCorrect, also in a fourth
    // corner, while an empty or unreadable value in one of the first three gives LineNotParsed.
    // Index 99999999999 is well formed but exceeds 32 bits.
    const Case cases[] = {
        {"g group", Messages::LineNotParsed},
        {"v\t1\t2\t3", Messages::LineNotParsed},
        {"\tv 1 2 3", Messages::LineNotParsed},
        {"#comment", Messages::LineNotParsed},
        {"V 1 2 3", Messages::LineNotParsed},
        {"l 1 2", Messages::LineNotParsed},
        {"f 1//1 2//1 3//1", Messages::LineNotParsed},
        {"f 1/x/1 2/2/1 3/3/1", Messages::LineNotParsed},
        {"f 1/1/1 2/2/1 3/3/+", Messages::LineNotParsed},
        {"f 99999999999/1/1 2/2/1 3/3/1", Messages::LineNotParsed},
        {"f 1/1 2/2 3/3", Messages::FaceValuesNotCorrect},
        {"f 1 2 3", Messages::FaceValuesNotCorrect},
        {"f 1/1/1/1 2/2/1 3/3/1", Messages::FaceValuesNotCorrect},
        {"f 1/1/1 2/2/1 3/3/1 4/4", Messages::FaceValuesNotCorrect},
        // Fewer values than the keyword needs.
        {"v 1 2", Messages::LineNotParsed},
        {"vt 1", Messages::LineNotParsed},
        {"vn 1 2", Messages::LineNotParsed},
        {"f 1/1/1 2/2/1", Messages::LineNotParsed},
        {"mtllib", Messages::LineNotParsed},
        {"mtllib  lib.mtl", Messages::LineNotParsed},
        {"usemtl", Messages::LineNotParsed},
        {"o", Messages::LineNotParsed},
        // Indices that name no line of their kind: the square has four positions,
        // four texture coordinates and one normal.
        {"f 0/1/1 2/2/1 3/3/1", Messages::LineNotParsed},
        {"f -1/1/1 2/2/1 3/3/1", Messages::LineNotParsed},
        {"f 5/1/1 2/2/1 3/3/1", Messages::LineNotParsed},
        {"f 1/5/1 2/2/1 3/3/1", Messages::LineNotParsed},
        {"f 1/1/2 2/2/1 3/3/1", Messages::LineNotParsed},
        {"f 1/1/1 2/2/1 3/3/1 5/4/1", Messages::LineNotParsed},
        {"f 1/1/1 2/2/1 3/3/1 4/4/0", Messages::LineNotParsed},
    };
    for (const Case& c : cases) {
        // A valid face precedes the bad line, so the failure must come from the appended line and
        // not from missing vertex data. The detail must repeat that line unchanged, including
        // leading tabs and doubled spaces.
        const ThrownTags tags = FailureOf(std::string(Square) + "f 1/1/1 2/2/1 3/3/1\n" + c.line + "\n");
        EXPECT_TRUE(tags.isException) << c.line;
        EXPECT_EQ(tags.message, c.message) << c.line;
        EXPECT_EQ(tags.detail, c.line) << c.line;
        EXPECT_EQ(tags.model, ModelPath) << c.line;
        EXPECT_TRUE(ReportedByTheLoader(tags))
            << c.line << " thrown in " << tags.throwFunction << " of " << tags.throwFile;
    }
}

// Position 9 exceeds the four of the square, and a valid face follows it. The detail must still
// quote the face with the bad index, not the last line read.
TEST_F(StaticModelTest, IndexBeyondItsListIsFoundWhateverFollows)
{
    const ThrownTags tags = FailureOf(std::string(Square) + "f 1/1/1 2/2/1 9/3/1\nf 1/1/1 2/2/1 3/3/1\n");
    EXPECT_EQ(tags.message, Messages::LineNotParsed);
    EXPECT_EQ(tags.detail, "f 1/1/1 2/2/1 9/3/1");
}

TEST_F(StaticModelTest, BadNumbersRaiseTheConverterErrorWithTheModelPath)
{
    // These lines have enough values, but one of them is not a number. The doubled space in "v 1
    // 2 3" leaves an empty value between the two spaces, and hexadecimal is not accepted. An x in
    // the fourth corner surfaces as the converter's error, whereas the same x in the first corner
    // is reported as LineNotParsed.
    const std::string lines[] = {
        "v 1 2 x",
        "vt 1 y",
        "vn 1 2 1e",
        "v 1  2 3",
        "v 0x1 0 0",
        // In a quadrilateral's extra corner the converter's error is not replaced.
        "f 1/1/1 2/2/1 3/3/1 4/x/1",
    };
    for (const std::string& line : lines) {
        const ThrownTags tags = FailureOf(std::string(Square) + line + "\n");
        EXPECT_TRUE(tags.isBadLexicalCast) << line;
        // The converter's error carries no message of the game's own, yet the loader still has to
        // attach the model path to it.
        EXPECT_EQ(tags.message, "") << line;
        EXPECT_EQ(tags.model, ModelPath) << line;
    }
}

TEST_F(StaticModelTest, PrintsOneIndexLinePerSubMesh)
{
    ScratchFolder::Write("m/box.mtl", "newmtl A\nnewmtl B\n");
    // Each material gets three quadrilaterals, which are 6 triangles. The sub-meshes therefore
    // start at triangles 0 and 6, and the terminator stands at 12.
    std::string obj = std::string(Square) + "mtllib box.mtl\no box\nusemtl A\n";
    for (int quad = 0; quad < 3; ++quad) {
        obj += "f 1/1/1 2/2/1 3/3/1 4/4/1\n";
    }
    obj += "usemtl B\n";
    for (int quad = 0; quad < 3; ++quad) {
        obj += "f 1/1/1 2/2/1 3/3/1 4/4/1\n";
    }
    StaticModel model;
    testing::internal::CaptureStdout();
    LoadFrom(model, obj);
    std::istringstream printed(testing::internal::GetCapturedStdout());
    std::string line;
    // Skips the output before the heading. If the heading never appears, this reads to the end,
    // the next loop finds nothing, and the comparison fails with an empty list.
    while (std::getline(printed, line) && line != "Submeshs:") {
    }
    std::vector<std::string> indexLines;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The first line of another kind ends the list.
    while (std::getline(printed, line) && line.rfind("Index: ", 0) == 0) {
        indexLines.push_back(line);
    }
    EXPECT_EQ(indexLines, (std::vector<std::string>{"Index: 0", "Index: 6", "Index: 12"})) << printed.str();
}

TEST_F(StaticModelTest, FacesBeforeTheFirstUsemtlAreCountedButBelongToNoSubMesh)
{
    ScratchFolder::Write("m/box.mtl", "newmtl A\nnewmtl B\n");
    StaticModel model;
    LoadFrom(model, std::string(Square) + "mtllib box.mtl\n"
                                          "f 1/1/1 2/2/1 3/3/1\n"
                                          "usemtl A\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
                                          "usemtl B\nf 1/1/1 2/2/1 3/3/1\n");
    // One triangle comes before any material, so A starts at 1. Its quadrilateral adds 2, so B
    // starts at 3, and one more triangle puts the terminator at 4. All 4 triangles are in the
    // arrays, hence 12 vertices.
    ASSERT_EQ(model.subMeshes.size(), 3u);
    EXPECT_EQ(model.subMeshes[0].firstFace, 1);
    EXPECT_EQ(model.subMeshes[1].firstFace, 3);
    EXPECT_EQ(model.subMeshes[2].firstFace, 4);
    EXPECT_EQ(model.vertexCount, 12u);
}

TEST_F(StaticModelTest, IndicesCountFromTheStartOfTheFileAcrossObjectsWhichAreWarnedAbout)
{
    StaticModel model;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The third object defines no vertices of its own, so its face can only resolve if numbering
    // runs on across objects. Normal 3 is the second one listed under the second object, (0, 2,
    // 0).
    LoadFrom(model, "o first\nv 1 1 1\nvt 0.1 0.1\nvn 1 0 0\n"
                    "o second\nv 2 2 2\nvt 0.2 0.2\nvn 2 0 0\nvn 0 2 0\n"
                    "o third\nf 2/2/3 1/1/1 2/2/2\n");
    const std::string out = testing::internal::GetCapturedStdout();
    // The umlauts are single Latin-1 bytes, not UTF-8, and the captured output must match byte for
    // byte. The second and third object each cause one warning, so the text is expected twice.
    const std::string warning = "WARNUNG: Datei enth\xE4lt mehr als ein Objekt. Dies wird NICHT unterst\xFCtzt!!\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), warning + warning);
    EXPECT_NE(out.find("\nLade Objekt first\n"), std::string::npos) << out;
    EXPECT_EQ(model.positions, Floats({2, 2, 2, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(model.texCoords, Floats({0.2f, 0.2f, 0.1f, 0.1f, 0.2f, 0.2f}));
    EXPECT_EQ(model.normals, Floats({0, 2, 0, 1, 0, 0, 2, 0, 0}));
}

TEST_F(StaticModelTest, MaterialLibraryIsFoundBesideTheModelAndASlashWinsOverALaterBackslash)
{
    ScratchFolder::Write("m/lib.mtl", "newmtl A\n");
    // Cutting the path at the slash gives m/, where lib.mtl was written. Cutting at the later
    // backslash would look for the library under another name and the load would fail.
    ScratchFolder::Write("m/sub\\model.obj", std::string(Square) + "mtllib lib.mtl\nusemtl A\nf 1/1/1 2/2/1 3/3/1\n");
    StaticModel model;
    model.Load("m/sub\\model.obj");
    // One entry for material A plus the terminator.
    EXPECT_EQ(model.subMeshes.size(), 2u);
}

TEST_F(StaticModelTest, MissingFilesAndMaterialsCarryTheModelPath)
{
    StaticModel missing;
    const ThrownTags noModel = CatchTags([&] { missing.Load("m/absent.obj"); });
    EXPECT_TRUE(noModel.isException);
    EXPECT_EQ(noModel.message, Messages::ModelNotLoaded);
    EXPECT_EQ(noModel.file, "m/absent.obj");
    EXPECT_EQ(noModel.model, "m/absent.obj");
    EXPECT_TRUE(ReportedByTheLoader(noModel)) << noModel.throwFunction << " of " << noModel.throwFile;
    EXPECT_FALSE(ScratchFolder::Exists("m/absent.obj.bin"));

    // A path that exists but is a directory must be reported like a missing model.
    boost::filesystem::create_directories("m/folder.obj");
    StaticModel folder;
    EXPECT_EQ(CatchTags([&] { folder.Load("m/folder.obj"); }).message, Messages::ModelNotLoaded);

    const ThrownTags noLibrary = FailureOf(std::string(Square) + "mtllib absent.mtl\n");
    EXPECT_EQ(noLibrary.message, Messages::MaterialLibNotFound);
    EXPECT_EQ(noLibrary.file, "m/absent.mtl");
    EXPECT_EQ(noLibrary.model, ModelPath);

    // No usemtl follows in this model, so the texture failure has to arise while the library
    // itself is read.
    ScratchFolder::Write("m/lib.mtl", "newmtl A\nmap_Kd absent.tga\n");
    const ThrownTags noTexture = FailureOf(std::string(Square) + "mtllib lib.mtl\n");
    EXPECT_EQ(noTexture.message, Messages::TextureNotLoaded);
    EXPECT_EQ(noTexture.file, "m/absent.tga");
    EXPECT_EQ(noTexture.model, ModelPath);

    ScratchFolder::Write("m/lib.mtl", "newmtl A\n");
    // Material names are case-sensitive: the library defines A and the model asks for a.
    const ThrownTags noMaterial = FailureOf(std::string(Square) + "mtllib lib.mtl\nusemtl a\n");
    EXPECT_EQ(noMaterial.message, Messages::MaterialNotFound);
    EXPECT_EQ(noMaterial.detail, "a");
    EXPECT_EQ(noMaterial.model, ModelPath);
    EXPECT_FALSE(ScratchFolder::Exists("m/model.obj.bin")) << "a failed load writes no cache file";
}

TEST_F(StaticModelTest, BoundingBoxCoversTheVerticesFacesUse)
{
    StaticModel model;
    // The fourth position, (100, 100, 100), is used by no face. Were it counted, every maximum
    // would be 100. The extremes come from different corners, for example minimum y from the
    // second and maximum z from the third.
    LoadFrom(model, "v -1 2 -3\nv 4 -5 6\nv 0 0 9\nv 100 100 100\nvt 0 0\nvn 0 0 1\n"
                    "f 1/1/1 2/1/1 3/1/1\n");
    const CollisionModel box = model.GetBoundingBox();
    EXPECT_EQ(box.minX, -1.0f);
    EXPECT_EQ(box.minY, -5.0f);
    EXPECT_EQ(box.minZ, -3.0f);
    EXPECT_EQ(box.maxX, 4.0f);
    EXPECT_EQ(box.maxY, 2.0f);
    EXPECT_EQ(box.maxZ, 9.0f);
}

TEST_F(StaticModelTest, ResourcesManagerParsesAModelOnceAndCachesNoFailure)
{
    ScratchFolder::Write(ModelPath, std::string(Square) + "f 1/1/1 2/2/1 3/3/1\n");
    testing::internal::CaptureStdout();
    StaticModel* first = resourcesManager.GetModel(ModelPath);
    StaticModel* second = resourcesManager.GetModel(ModelPath);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, second);
    // The first and last occurrence coincide when the text is printed no more than once, so a
    // second parse would make them differ.
    EXPECT_EQ(out.find("Loading StaticModel"), out.rfind("Loading StaticModel")) << out;

    // The second request would not fail in the same way if the first had left a broken model in
    // the cache.
    for (int request = 0; request < 2; ++request) {
        const ThrownTags tags = CatchTags([] { resourcesManager.GetModel("m/absent.obj"); });
        EXPECT_EQ(tags.message, Messages::ModelNotLoaded);
    }
}

TEST_F(StaticModelTest, DrawsEachMaterialRangeWithItsTextureAndNothingElse)
{
    // A textured square over the left half of the viewport, and a triangle on the
    // right half that comes before any usemtl and must therefore stay undrawn.
    ScratchFolder::Write("m/orange.tga", ScratchFolder::SolidTga(200, 100, 50));
    ScratchFolder::Write("m/lib.mtl", "newmtl Orange\nmap_Kd orange.tga\n");
    StaticModel model;
    // With identity matrices these coordinates map straight onto the viewport: x from -1 to 0
    // covers pixel columns 0 to 31 of 64. The untextured triangle is listed first, so the range of
    // Orange begins at triangle 1.
    LoadFrom(model, "v -1 -1 0\nv 0 -1 0\nv 0 1 0\nv -1 1 0\nv 0.2 -1 0\nv 1 -1 0\nv 1 1 0\n"
                    "vt 0 0\nvt 1 1\nvn 0 0 1\n"
                    "mtllib lib.mtl\n"
                    "f 5/1/1 6/1/1 7/1/1\n"
                    "usemtl Orange\n"
                    "f 1/1/1 2/1/1 3/2/1 4/2/1\n");
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    model.Draw();
    uint8_t left[3] = {};
    // Column 16 lies in the middle of the square. The texture has a single colour, so the pixel
    // must equal it exactly wherever it is sampled.
    glReadPixels(16, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, left);
    EXPECT_EQ(left[0], 200);
    EXPECT_EQ(left[1], 100);
    EXPECT_EQ(left[2], 50);
    // Starts non-zero so that a read which stores nothing can't pass as black. Pixel (56, 16) is
    // about (0.77, -0.48), inside the triangle that must not be drawn.
    uint8_t right[3] = {1, 1, 1};
    glReadPixels(56, 16, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, right);
    EXPECT_EQ(right[0] + right[1] + right[2], 0);

    // Draw has to switch off the three client arrays again, or later drawing code would read
    // through this model's pointers. Texturing is expected to be left on.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(StaticModelTest, ModelWithoutMaterialsDrawsNothing)
{
    StaticModel model;
    LoadFrom(model, "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n");
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The triangle is loaded, but without usemtl the model has only the terminator, so there is no
    // range to draw and the cleared black remains.
    model.Draw();
    uint8_t pixel[3] = {1, 1, 1};
    glReadPixels(40, 20, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0);
}
