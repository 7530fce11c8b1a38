#pragma once
// Counting what a context holds, to show that repeated work leaves behind no
// OpenGL objects of its own. Needs GLEW initialised and a context current.

#include <GL/glew.h>

// How many textures, renderbuffers and framebuffers exist. Names are counted up
// to a fresh one, since the driver need not hand out freed names again.
struct LiveGLObjects {
    int textures = 0;
    int renderbuffers = 0;
    int framebuffers = 0;

    static LiveGLObjects Count()
    {
        GLuint fresh[3] = {};
        glGenTextures(1, &fresh[0]);
        glGenRenderbuffers(1, &fresh[1]);
        glGenFramebuffers(1, &fresh[2]);
        glDeleteTextures(1, &fresh[0]);
        glDeleteRenderbuffers(1, &fresh[1]);
        glDeleteFramebuffers(1, &fresh[2]);
        LiveGLObjects live;
        for (GLuint name = 1; name < fresh[0]; ++name) {
            live.textures += glIsTexture(name);
        }
        for (GLuint name = 1; name < fresh[1]; ++name) {
            live.renderbuffers += glIsRenderbuffer(name);
        }
        for (GLuint name = 1; name < fresh[2]; ++name) {
            live.framebuffers += glIsFramebuffer(name);
        }
        return live;
    }

    int Total() const { return textures + renderbuffers + framebuffers; }
};
