/*
 * Loads small material files through MaterialLib and checks which texture, if any, each material
 * name ends up with. Each case hands its text to the fixture, which writes it to a scratch folder
 * beside two solid-colour textures, parses it and looks up one name. The library object stays
 * alive for the whole test, so further names can be looked up after the load or after a failure.
 * Failures come as exceptions, which CatchTags turns into tags to compare.
 */
#include "MaterialLib.h"
#include "GLContext.h"
#include "Messages.h"
#include "ResourcesManager.h"
#include "ScratchFolder.h"
#include "ThrownTags.h"

#include <gtest/gtest.h>

namespace {

// Rests on GLTest because loading a material with a map creates a real texture, which needs a GL
// context.
class MaterialLibTest : public GLTest {
protected:
    MaterialLibTest()
    {
        ScratchFolder::Write("Block/sub/stone.tga", ScratchFolder::SolidTga(200, 100, 50));
        ScratchFolder::Write("Block/wood.tga", ScratchFolder::SolidTga(90, 60, 30));
    }

    // Writes the text, loads it and returns the named material. An exception from the load or the
    // lookup passes through to the caller.
    Material Load(const std::string& mtl, const std::string& name)
    {
        ScratchFolder::Write("Block/m.mtl", mtl);
        library.Load("m.mtl", "Block/");
        return library.GetMaterial(name);
    }

    // Members are constructed before the constructor's body runs, so the folder is in place when
    // the textures are written.
    ScratchFolder scratch;
    MaterialLib library;
};

} // namespace

// The file has CR LF line ends, so finding "Stone" also shows that the carriage return is not kept
// in the name.
TEST_F(MaterialLibTest, TexturePathIsTheDirectoryPlusTheNameWithForwardSlashes)
{
    const Material material = Load("# a comment\r\n"
                                   "newmtl Stone\r\n"
                                   "Kd 0.8 0.8 0.8\r\n"
                                   "map_Kd sub\\stone.tga\r\n",
                                   "Stone");
    EXPECT_EQ(material.texturePath, "Block/sub/stone.tga");
    EXPECT_EQ(material.texture, resourcesManager.GetTexture("Block/sub/stone.tga"));
}

// The second newmtl replaces the first entry instead of adding to it, so the earlier map_Kd is
// lost.
TEST_F(MaterialLibTest, RedefinedMaterialStartsAgainWithoutTexture)
{
    const Material material = Load("newmtl Stone\nmap_Kd wood.tga\nnewmtl Stone\n", "Stone");
    EXPECT_EQ(material.texture, 0u);
    EXPECT_EQ(material.texturePath, "");
}

TEST_F(MaterialLibTest, TextureBeforeAnyNewmtlBelongsToTheEmptyName)
{
    const Material material = Load("map_Kd wood.tga\nnewmtl Stone\n", "");
    EXPECT_EQ(material.texturePath, "Block/wood.tga");
    EXPECT_NE(material.texture, 0u);
}

TEST_F(MaterialLibTest, NamesAreCaseSensitive)
{
    Load("newmtl Stone\n", "Stone");
    const ThrownTags tags = CatchTags([&] { library.GetMaterial("stone"); });
    ASSERT_TRUE(tags.isException);
    EXPECT_EQ(tags.message, Messages::MaterialNotFound);
    EXPECT_EQ(tags.detail, "stone");
}

// Only a space ends the keyword: a tab before or after map_Kd makes a different word, and a bare
// map_Kd names nothing.
TEST_F(MaterialLibTest, BareKeywordAndTabLedLinesAreIgnored)
{
    // Either line would fail on the missing texture if it were acted on.
    const Material material = Load("newmtl Stone\n"
                                   "map_Kd\n"
                                   "\tmap_Kd missing.tga\n"
                                   "map_Kd\tmissing.tga\n",
                                   "Stone");
    EXPECT_EQ(material.texture, 0u);
}

TEST_F(MaterialLibTest, OnlyTheSecondWordNamesTheTexture)
{
    const Material material = Load("newmtl Stone\nmap_Kd wood.tga ignored words", "Stone");
    EXPECT_EQ(material.texturePath, "Block/wood.tga");
}

// Zero is ruled out first, since two materials without a texture would compare equal too.
TEST_F(MaterialLibTest, MaterialsNamingOneTextureShareItsName)
{
    const Material first = Load("newmtl A\nmap_Kd wood.tga\nnewmtl B\nmap_Kd wood.tga\n", "A");
    const Material second = library.GetMaterial("B");
    EXPECT_NE(first.texture, 0u);
    EXPECT_EQ(first.texture, second.texture);
}

// The file is acted on line by line. B already exists from its newmtl line when its texture fails,
// so it is found, with texture 0.
TEST_F(MaterialLibTest, MissingTextureRaisesAndKeepsTheEntriesReadBefore)
{
    const ThrownTags tags = CatchTags([&] { Load("newmtl A\nmap_Kd wood.tga\nnewmtl B\nmap_Kd gone.tga\n", "A"); });
    EXPECT_EQ(tags.message, Messages::TextureNotLoaded);
    EXPECT_EQ(tags.file, "Block/gone.tga");
    EXPECT_EQ(library.GetMaterial("A").texturePath, "Block/wood.tga");
    EXPECT_EQ(library.GetMaterial("B").texture, 0u);
}

TEST_F(MaterialLibTest, MissingFileNamesDirectoryPlusFileName)
{
    const ThrownTags tags = CatchTags([&] { library.Load("absent.mtl", "Block/"); });
    ASSERT_TRUE(tags.isException);
    EXPECT_EQ(tags.message, Messages::MaterialLibNotFound);
    EXPECT_EQ(tags.file, "Block/absent.mtl");
}

TEST_F(MaterialLibTest, UnbindLeavesTexturingEnabledWithTextureZero)
{
    Material material = Load("newmtl Stone\nmap_Kd wood.tga\n", "Stone");
    // Switched off first, so that the check after Bind shows that Bind itself turns texturing on.
    glDisable(GL_TEXTURE_2D);
    material.Bind();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), material.texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    material.Unbind();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}
