/*
 * Checks how texture requests by path behave against a real OpenGL context: caching, orientation,
 * size and failure. A test writes a small image file, asks the shared resourcesManager for its
 * texture name, then reads the binding, size or pixels back from OpenGL. Failed loads are caught
 * and compared as message, detail and file. The tests use different file names, so none relies on
 * a texture another one requested.
 */
#include "ResourcesManager.h"
#include "GLContext.h"
#include "Messages.h"
#include "ScratchFolder.h"
#include "ThrownTags.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

class ResourcesManagerTest : public GLTest {
protected:
    ScratchFolder scratch;
};

GLuint BoundTexture2D()
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return static_cast<GLuint>(bound);
}

// The RGB bytes of level 0, rows from the bottom as OpenGL addresses them.
std::vector<uint8_t> TexturePixels(GLuint texture)
{
    // The texture stays bound afterwards, so a check of the current binding has to come before
    // this call.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 3));
    // With the default alignment of 4, the 3-byte rows of a 1x2 image would start 4 bytes apart: 7
    // bytes written into a 6-byte vector, with the second row shifted.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

const std::vector<uint8_t> Red = {255, 0, 0};
const std::vector<uint8_t> Blue = {0, 0, 255};

// Joins rows in the order given: file order when passed to Tga, bottom row first when compared
// with TexturePixels.
std::vector<uint8_t> Rows(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second)
{
    std::vector<uint8_t> rows = first;
    rows.insert(rows.end(), second.begin(), second.end());
    return rows;
}

} // namespace

TEST_F(ResourcesManagerTest, SamePathTwiceIsDecodedOnceAndGivesOneName)
{
    ScratchFolder::Write("a.tga", ScratchFolder::SolidTga(10, 20, 30));
    const GLuint first = resourcesManager.GetTexture("a.tga");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(BoundTexture2D(), first) << "a fresh texture is left bound";

    // With the file gone, only the cache can answer; and it binds nothing.
    std::remove("a.tga");
    // Clears the binding left by the first request, so that a bind during the second one would
    // show.
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(resourcesManager.GetTexture("a.tga"), first);
    EXPECT_EQ(BoundTexture2D(), 0u);
}

TEST_F(ResourcesManagerTest, TwoSpellingsOfOnePathAreTwoTextures)
{
    ScratchFolder::Write("d/b.tga", ScratchFolder::SolidTga(10, 20, 30));
    const GLuint single = resourcesManager.GetTexture("d/b.tga");
    // The file system resolves both spellings to one file, but the cache tells them apart, so the
    // image is loaded again under a second name.
    const GLuint doubled = resourcesManager.GetTexture("d//b.tga");
    EXPECT_NE(single, 0u);
    EXPECT_NE(doubled, 0u);
    EXPECT_NE(single, doubled);
    EXPECT_EQ(TexturePixels(single), TexturePixels(doubled));
}

TEST_F(ResourcesManagerTest, TopDownAndBottomUpImagesComeOutTheSameWayUp)
{
    // Both files show red above blue; OpenGL's first row is the bottom one.
    ScratchFolder::Write("topdown.tga", ScratchFolder::Tga(1, 2, true, Rows(Red, Blue)));
    // The flag says whether the file's first row is the top one, so here blue, the lower row, is
    // stored first.
    ScratchFolder::Write("bottomup.tga", ScratchFolder::Tga(1, 2, false, Rows(Blue, Red)));
    EXPECT_EQ(TexturePixels(resourcesManager.GetTexture("topdown.tga")), Rows(Blue, Red));
    EXPECT_EQ(TexturePixels(resourcesManager.GetTexture("bottomup.tga")), Rows(Blue, Red));
}

TEST_F(ResourcesManagerTest, MissingFileRaisesWithTheImageLibraryTextOnEveryRequest)
{
    // The second round shows that a failure is not remembered as a usable texture.
    for (int request = 0; request < 2; ++request) {
        const ThrownTags tags = CatchTags([] { resourcesManager.GetTexture("missing.tga"); });
        ASSERT_TRUE(tags.isException) << "request " << request;
        EXPECT_EQ(tags.message, Messages::TextureNotLoaded);
        EXPECT_EQ(tags.detail, iluErrorString(IL_COULD_NOT_OPEN_FILE));
        EXPECT_EQ(tags.file, "missing.tga");
    }
    // Errors the image library kept from the failures are not blamed on a good file.
    ScratchFolder::Write("good.tga", ScratchFolder::SolidTga(1, 2, 3));
    EXPECT_NE(resourcesManager.GetTexture("good.tga"), 0u);
}

TEST_F(ResourcesManagerTest, UndecodableFileRaisesTextureNotLoaded)
{
    ScratchFolder::Write("broken.png", "this is no picture");
    const ThrownTags tags = CatchTags([] { resourcesManager.GetTexture("broken.png"); });
    ASSERT_TRUE(tags.isException);
    EXPECT_EQ(tags.message, Messages::TextureNotLoaded);
    EXPECT_FALSE(tags.detail.empty());
    EXPECT_EQ(tags.file, "broken.png");
}

TEST_F(ResourcesManagerTest, ImagesWiderThan256PixelsKeepTheirSize)
{
    constexpr int Width = 512; // pixels
    // Two rows of 512 pixels at 3 bytes each make 3072 bytes, all 90.
    ScratchFolder::Write("wide.tga", ScratchFolder::Tga(Width, 2, false, std::vector<uint8_t>(Width * 2 * 3, 90)));
    glBindTexture(GL_TEXTURE_2D, resourcesManager.GetTexture("wide.tga"));
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, Width);
}
