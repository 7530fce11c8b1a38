#pragma once
// Off-screen render targets. A `FramebufferObject` owns one EXT framebuffer and
// attaches textures and renderbuffers to it without disturbing the caller's
// binding. A `CubeMapTarget` is a complete cube-map target (colour cube map, depth
// renderbuffer, framebuffer) that reports its completeness when it is built.
// Both need a current context with GLEW initialised for their whole life.

#include <GL/glew.h>

class FramebufferObject {
public:
    FramebufferObject();
    virtual ~FramebufferObject();
    FramebufferObject(const FramebufferObject&) = delete;
    FramebufferObject& operator=(const FramebufferObject&) = delete;

    void Bind();
    // Back to the window, whatever was bound before.
    static void Unbind();

    virtual void AttachTexture(GLenum target, GLuint texture, GLenum attachment = GL_COLOR_ATTACHMENT0_EXT,
                               int mipLevel = 0, int zSlice = 0);
    // Absent attachments default to colour attachment i, absent levels and slices to 0.
    virtual void AttachTextures(int count, const GLenum* targets, const GLuint* textures,
                                const GLenum* attachments = nullptr, const int* mipLevels = nullptr,
                                const int* zSlices = nullptr);
    virtual void AttachRenderbuffer(GLuint renderbuffer, GLenum attachment = GL_DEPTH_ATTACHMENT_EXT);
    virtual void AttachRenderbuffers(int count, const GLuint* renderbuffers, const GLenum* attachments = nullptr);

    GLuint id = 0;
    GLint savedBinding = 0;

private:
    void GuardedBind();
    void GuardedUnbind();
};

class CubeMapTarget {
public:
    CubeMapTarget(int width, int height);
    ~CubeMapTarget();
    CubeMapTarget(const CubeMapTarget&) = delete;
    CubeMapTarget& operator=(const CubeMapTarget&) = delete;

    GLuint texture = 0;
    int width = 0;
    int height = 0;
    GLuint depthRenderbuffer = 0;
    GLuint framebuffer = 0;
};
