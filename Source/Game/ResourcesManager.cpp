#include "ResourcesManager.h"

#include "Exception.h"
#include "Messages.h"
#include "StaticModel.h"

#include <IL/il.h>
#include <IL/ilu.h>
// Debian's ILUT is built for OpenGL, but its header only declares the OpenGL
// entry points when asked to.
#define ILUT_USE_OPENGL
#include <IL/ilut.h>

#include <string>

// Built during static initialisation, before main and before any OpenGL context.
ResourcesManager resourcesManager;

ResourcesManager::ResourcesManager()
{
    ilInit();
    iluInit();
    ilutInit();
    ilEnable(IL_CONV_PAL);
    ilutEnable(ILUT_OPENGL_CONV);
    ilutRenderer(ILUT_OPENGL);
    // Every image arrives with its first row at the bottom whatever the file says,
    // so texture coordinate (0, 0) is the lower-left corner of the picture and the
    // models' coordinates can be used unflipped.
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
}

// No OpenGL or DevIL call is made here, because the context is long gone at process exit.
ResourcesManager::~ResourcesManager()
{
    Clear();
}

// Models first: they hold texture names that the texture cache owns.
void ResourcesManager::Clear()
{
    models.clear();
    textures.clear();
}

GLuint ResourcesManager::GetTexture(std::string path)
{
    const auto cached = textures.find(path);
    if (cached != textures.end()) {
        return cached->second;
    }
    const GLuint texture = LoadTexture(path);
    textures.emplace(path, texture);
    return texture;
}

GLuint ResourcesManager::LoadTexture(std::string path)
{
    // DevIL keeps a stack of errors; one left over from an earlier failed load
    // would otherwise be taken for a failure of this one.
    while (ilGetError() != IL_NO_ERROR) {
    }

    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilLoadImage(path.c_str());
    const ILenum error = ilGetError();
    if (error != IL_NO_ERROR) {
        ilDeleteImages(1, &image);
        BOOST_THROW_EXCEPTION(Exception() << ErrorFile(ex_file_class(path)) << ErrorMessage(Messages::TextureNotLoaded)
                                          << ErrorDetail(iluErrorString(error)));
    }
    // ILUT learns the largest texture size from the driver when it is set up, but
    // that is before any context exists, so it would fall back to 256 and shrink
    // every larger image. The context is current now: give it the real limit.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    ilutSetInteger(ILUT_MAXTEX_WIDTH, maxTextureSize);
    ilutSetInteger(ILUT_MAXTEX_HEIGHT, maxTextureSize);
    // DevIL packs rows tightly, but OpenGL would expect each row to start on a
    // 4-byte boundary, which shears images whose rows are not a multiple of 4 bytes.
    GLint unpackAlignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Creates the texture, leaves it bound to GL_TEXTURE_2D and uploads every mipmap level.
    const GLuint texture = ilutGLBindMipmaps();
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    ilDeleteImages(1, &image);
    if (texture == 0) {
        BOOST_THROW_EXCEPTION(Exception()
                              << ErrorFile(ex_file_class(path)) << ErrorMessage(Messages::TextureNotCreated));
    }
    return texture;
}

StaticModel* ResourcesManager::GetModel(std::string path)
{
    const auto cached = models.find(path);
    if (cached != models.end()) {
        return cached->second.get();
    }
    auto model = std::make_shared<StaticModel>();
    model->Load(path);
    models.emplace(path, model);
    return model.get();
}
