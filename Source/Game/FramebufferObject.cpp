#include "FramebufferObject.h"

#include <iostream>

namespace {

// The cube faces in the order they are allocated and attached; the last one
// attached, positive Z, is the one that stays on colour attachment 0.
constexpr GLenum CubeFaces[] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
};

// The name of a framebuffer status, or nullptr for a value with no name here.
const char* FramebufferStatusName(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED:
        return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_COMPLETE:
        return "GL_FRAMEBUFFER_COMPLETE";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default:
        return nullptr;
    }
}

} // namespace

// Binding the fresh name once is what makes it a framebuffer object, so that
// attachments can address it before the caller ever binds it.
FramebufferObject::FramebufferObject()
{
    glGenFramebuffersEXT(1, &id);
    GuardedBind();
    GuardedUnbind();
}

FramebufferObject::~FramebufferObject()
{
    glDeleteFramebuffersEXT(1, &id);
}

void FramebufferObject::Bind()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
}

void FramebufferObject::Unbind()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void FramebufferObject::AttachTexture(GLenum target, GLuint texture, GLenum attachment, int mipLevel, int zSlice)
{
    GuardedBind();
    if (target == GL_TEXTURE_1D) {
        glFramebufferTexture1DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_1D, texture, mipLevel);
    } else if (target == GL_TEXTURE_3D) {
        glFramebufferTexture3DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_3D, texture, mipLevel, zSlice);
    } else {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, target, texture, mipLevel);
    }
    GuardedUnbind();
}

// Goes through the virtual single form, so a class that overrides it changes this too.
void FramebufferObject::AttachTextures(int count, const GLenum* targets, const GLuint* textures,
                                       const GLenum* attachments, const int* mipLevels, const int* zSlices)
{
    for (int i = 0; i < count; ++i) {
        AttachTexture(targets[i], textures[i], attachments ? attachments[i] : GL_COLOR_ATTACHMENT0_EXT + i,
                      mipLevels ? mipLevels[i] : 0, zSlices ? zSlices[i] : 0);
    }
}

void FramebufferObject::AttachRenderbuffer(GLuint renderbuffer, GLenum attachment)
{
    GuardedBind();
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, renderbuffer);
    GuardedUnbind();
}

void FramebufferObject::AttachRenderbuffers(int count, const GLuint* renderbuffers, const GLenum* attachments)
{
    for (int i = 0; i < count; ++i) {
        AttachRenderbuffer(renderbuffers[i], attachments ? attachments[i] : GL_COLOR_ATTACHMENT0_EXT + i);
    }
}

// Remembers the caller's framebuffer and binds this one only if it is not already bound.
void FramebufferObject::GuardedBind()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &savedBinding);
    if (static_cast<GLint>(id) != savedBinding) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    }
}

// Puts back the framebuffer GuardedBind found.
void FramebufferObject::GuardedUnbind()
{
    if (savedBinding != static_cast<GLint>(id)) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(savedBinding));
    }
}

CubeMapTarget::CubeMapTarget(int width, int height) : width(width), height(height)
{
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    for (const GLenum face : CubeFaces) {
        glTexImage2D(face, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Each face replaces the one before on the same attachment.
    for (const GLenum face : CubeFaces) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face, texture, 0);
    }
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    // Left enabled on purpose: the scene that would render into the cube map needs it.
    glEnable(GL_DEPTH_TEST);

    const char* statusName = FramebufferStatusName(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER));
    if (statusName != nullptr) {
        std::cout << statusName << std::endl;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

CubeMapTarget::~CubeMapTarget()
{
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depthRenderbuffer);
    glDeleteTextures(1, &texture);
}
