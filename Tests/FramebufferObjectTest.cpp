/*
 * Checks framebuffer handling against the state OpenGL itself reports. Helpers create small
 * textures and renderbuffers, attach them through FramebufferObject and query the attachment
 * points afterwards, restoring the binding so that a query does not disturb what is tested. A rule
 * running through the tests is that creating and attaching leave the current binding as it was,
 * while Bind and Unbind change it. The last test covers CubeMapTarget, which builds a complete
 * render target and releases it with its scope.
 */
#include "FramebufferObject.h"
#include "GLContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A result of 0 means the window's own framebuffer.
GLuint BoundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return static_cast<GLuint>(bound);
}

// Textures that live as long as the test's context.
GLuint NewTexture(GLenum target)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    constexpr GLsizei Size = 8; // texels along each axis
    if (target == GL_TEXTURE_1D) {
        // A null pointer reserves storage without filling it. Only level 0 is created, in each of
        // the three branches.
        glTexImage1D(target, 0, GL_RGBA8, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else if (target == GL_TEXTURE_3D) {
        glTexImage3D(target, 0, GL_RGBA8, Size, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else {
        glTexImage2D(target, 0, GL_RGBA8, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(target, 0);
    return texture;
}

GLuint NewRenderbuffer(GLenum format)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffersEXT(1, &renderbuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    // 8 by 8 matches the textures, because this extension calls a framebuffer complete only if its
    // images have equal size.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, 8, 8);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    return renderbuffer;
}

// One parameter of an attachment of the framebuffer, read with it bound and the
// previous binding put back.
GLint AttachmentParameter(GLuint framebuffer, GLenum attachment, GLenum parameter)
{
    const GLuint previous = BoundFramebuffer();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    // Stays -1 if the query fails, so that a failure is not taken for 0, the answer for an empty
    // attachment.
    GLint value = -1;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment, parameter, &value);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, previous);
    return value;
}

GLint AttachedName(GLuint framebuffer, GLenum attachment)
{
    return AttachmentParameter(framebuffer, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT);
}

// The base fixture supplies the OpenGL context that the calls in each test need.
class FramebufferObjectTest : public GLTest {};

} // namespace

TEST_F(FramebufferObjectTest, ConstructionCreatesTheFramebufferWithoutChangingTheBinding)
{
    FramebufferObject other;
    // Binding another framebuffer first shows both possible slips of the constructor: leaving its
    // own bound, or resetting the binding to 0.
    other.Bind();
    GLuint id = 0;
    {
        FramebufferObject framebuffer;
        id = framebuffer.id;
        // OpenGL answers true only for a name that has been bound at least once, so one that was
        // merely generated would fail here.
        EXPECT_TRUE(glIsFramebufferEXT(id));
        EXPECT_EQ(BoundFramebuffer(), other.id);
    }
    EXPECT_FALSE(glIsFramebufferEXT(id)) << "deleted with its object";
}

TEST_F(FramebufferObjectTest, AttachingLeavesTheBindingAsFound)
{
    FramebufferObject framebuffer;
    FramebufferObject other;
    const GLuint texture = NewTexture(GL_TEXTURE_2D);
    const GLuint depth = NewRenderbuffer(GL_DEPTH_COMPONENT24);
    // The three starting points are the window, a foreign framebuffer and the one being changed.
    // In the last case the binding must survive as well, rather than being reset after the
    // attachment.
    for (const GLuint found : {0u, other.id, framebuffer.id}) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, found);
        framebuffer.AttachTexture(GL_TEXTURE_2D, texture);
        EXPECT_EQ(BoundFramebuffer(), found);
        // The binding found by the call is kept in this member, which is how it can be put back.
        EXPECT_EQ(framebuffer.savedBinding, static_cast<GLint>(found));
        // Without an attachment argument a renderbuffer goes to the depth attachment, a texture to
        // colour attachment 0.
        framebuffer.AttachRenderbuffer(depth);
        EXPECT_EQ(BoundFramebuffer(), found);
    }
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT0_EXT), static_cast<GLint>(texture));
    EXPECT_EQ(AttachedName(framebuffer.id, GL_DEPTH_ATTACHMENT_EXT), static_cast<GLint>(depth));
    // The status query applies to the framebuffer that is bound, so it has to be bound here.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer.id);
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FramebufferObjectTest, AttachTexturesDefaultsToColourAttachmentsInOrderAtLevelZero)
{
    FramebufferObject framebuffer;
    const GLenum targets[] = {GL_TEXTURE_2D, GL_TEXTURE_2D, GL_TEXTURE_2D};
    const GLuint textures[] = {NewTexture(GL_TEXTURE_2D), NewTexture(GL_TEXTURE_2D), NewTexture(GL_TEXTURE_2D)};
    // With attachments and levels left out, texture i goes to colour attachment i at level 0. The
    // attachment constants are consecutive, so the loop can add i.
    framebuffer.AttachTextures(3, targets, textures);
    for (GLenum i = 0; i < 3; ++i) {
        EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT0_EXT + i), static_cast<GLint>(textures[i]));
        EXPECT_EQ(AttachmentParameter(framebuffer.id, GL_COLOR_ATTACHMENT0_EXT + i,
                                      GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL_EXT),
                  0);
    }
}

TEST_F(FramebufferObjectTest, AttachTexturesTakesGivenAttachmentsAndLevels)
{
    FramebufferObject framebuffer;
    const GLenum targets[] = {GL_TEXTURE_2D, GL_TEXTURE_2D};
    const GLuint textures[] = {NewTexture(GL_TEXTURE_2D), NewTexture(GL_TEXTURE_2D)};
    // Neither in order nor starting at 0, so a version that ignored this array would fill the
    // wrong attachments.
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT3_EXT, GL_COLOR_ATTACHMENT1_EXT};
    // These levels have no storage in the textures. Attaching records them anyway; the framebuffer
    // would not be complete, and the test does not ask for that.
    const int levels[] = {2, 1};
    framebuffer.AttachTextures(2, targets, textures, attachments, levels);
    framebuffer.AttachTextures(0, nullptr, nullptr); // does nothing
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT3_EXT), static_cast<GLint>(textures[0]));
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT1_EXT), static_cast<GLint>(textures[1]));
    EXPECT_EQ(
        AttachmentParameter(framebuffer.id, GL_COLOR_ATTACHMENT3_EXT, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL_EXT), 2);
    // Given attachments replace the default ones, so nothing may have landed on attachment 0.
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT0_EXT), 0);
}

TEST_F(FramebufferObjectTest, ThreeDimensionalTexturesTakeTheSliceOthersIgnoreIt)
{
    FramebufferObject framebuffer;
    const GLuint volume = NewTexture(GL_TEXTURE_3D);
    const GLuint line = NewTexture(GL_TEXTURE_1D);
    // Slice 5 is within the texture's 8 layers, numbered 0 to 7.
    framebuffer.AttachTexture(GL_TEXTURE_3D, volume, GL_COLOR_ATTACHMENT0_EXT, 0, 5);
    // The same slice is passed for a one-dimensional texture, where it has no meaning and must not
    // cause an OpenGL error.
    framebuffer.AttachTexture(GL_TEXTURE_1D, line, GL_COLOR_ATTACHMENT1_EXT, 0, 5);
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT0_EXT), static_cast<GLint>(volume));
    EXPECT_EQ(
        AttachmentParameter(framebuffer.id, GL_COLOR_ATTACHMENT0_EXT, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_3D_ZOFFSET_EXT),
        5);
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT1_EXT), static_cast<GLint>(line));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FramebufferObjectTest, AttachRenderbuffersDefaultsToColourAttachmentsInOrder)
{
    FramebufferObject framebuffer;
    const GLuint renderbuffers[] = {NewRenderbuffer(GL_RGBA8), NewRenderbuffer(GL_RGBA8)};
    // The array form starts at colour attachment 0, unlike the single form, whose default is
    // depth.
    framebuffer.AttachRenderbuffers(2, renderbuffers);
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT0_EXT), static_cast<GLint>(renderbuffers[0]));
    EXPECT_EQ(AttachedName(framebuffer.id, GL_COLOR_ATTACHMENT1_EXT), static_cast<GLint>(renderbuffers[1]));
}

TEST_F(FramebufferObjectTest, ArrayFormsGoThroughTheOverridableSingleForms)
{
    // Records calls instead of making them, so the array forms can be seen to go through the
    // virtual functions. A derived class then has to override just the single forms.
    struct Recording : FramebufferObject {
        void AttachTexture(GLenum, GLuint texture, GLenum attachment, int, int) override
        {
            calls.push_back({texture, attachment});
        }
        void AttachRenderbuffer(GLuint renderbuffer, GLenum attachment) override
        {
            calls.push_back({renderbuffer, attachment});
        }
        std::vector<std::pair<GLuint, GLenum>> calls;
    };
    Recording framebuffer;
    const GLenum targets[] = {GL_TEXTURE_2D, GL_TEXTURE_2D};
    // These are not names of OpenGL objects. That does no harm, as the overrides never pass them
    // on.
    const GLuint names[] = {11, 12};
    framebuffer.AttachTextures(2, targets, names);
    framebuffer.AttachRenderbuffers(1, names);
    using Call = std::pair<GLuint, GLenum>;
    // The third entry comes from AttachRenderbuffers, which takes only the first name and starts
    // again at colour attachment 0.
    EXPECT_EQ(framebuffer.calls,
              (std::vector<Call>{
                  {11, GL_COLOR_ATTACHMENT0_EXT}, {12, GL_COLOR_ATTACHMENT1_EXT}, {11, GL_COLOR_ATTACHMENT0_EXT}}));
}

TEST_F(FramebufferObjectTest, UnbindReturnsToTheWindowWhateverWasBoundBefore)
{
    FramebufferObject framebuffer;
    FramebufferObject other;
    other.Bind();
    framebuffer.Bind();
    EXPECT_EQ(BoundFramebuffer(), framebuffer.id);
    // Unbind binds 0 and does not go back to other. Code that nests framebuffers must bind the
    // outer one again itself.
    FramebufferObject::Unbind();
    EXPECT_EQ(BoundFramebuffer(), 0u);
}

TEST_F(FramebufferObjectTest, CubeMapTargetIsCompleteReportsItAndUnbinds)
{
    // Switched off first, so that finding it on below must be the work of the constructor.
    glDisable(GL_DEPTH_TEST);
    GLuint texture = 0;
    GLuint depth = 0;
    GLuint framebuffer = 0;
    {
        // The constructor prints its status, so capturing has to start before it runs.
        testing::internal::CaptureStdout();
        const CubeMapTarget target(512, 512);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "GL_FRAMEBUFFER_COMPLETE\n");
        // The names are copied out because they are needed after the target is gone, to ask
        // whether they were deleted.
        texture = target.texture;
        depth = target.depthRenderbuffer;
        framebuffer = target.framebuffer;
        EXPECT_EQ(target.width, 512);
        EXPECT_EQ(target.height, 512);
        EXPECT_EQ(BoundFramebuffer(), 0u);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "left enabled for the caller";
        GLint boundCubeMap = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &boundCubeMap);
        // Starting from -1, a 0 here is a real answer: no cube map is left bound.
        EXPECT_EQ(boundCubeMap, 0);

        EXPECT_EQ(AttachedName(framebuffer, GL_COLOR_ATTACHMENT0), static_cast<GLint>(texture));
        EXPECT_EQ(
            AttachmentParameter(framebuffer, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE),
            GL_TEXTURE_CUBE_MAP_POSITIVE_Z);
        EXPECT_EQ(AttachedName(framebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(depth));
        GLint faceWidth = 0;
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        // Asks for a face other than the attached one, to show that it received storage too. The
        // query reads the bound texture, hence the binding around it.
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 0, GL_TEXTURE_WIDTH, &faceWidth);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        EXPECT_EQ(faceWidth, 512);
    }
    // Leaving the scope must have deleted all three objects, the texture included.
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsRenderbuffer(depth));
    EXPECT_FALSE(glIsTexture(texture));
    // OpenGL keeps an error until it is read, so this also covers the construction and destruction
    // above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
