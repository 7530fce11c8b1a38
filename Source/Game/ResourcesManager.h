#pragma once
// The process-wide owner of everything expensive to load: OpenGL textures made
// from image files and static models, each cached under the exact path string it
// was asked for. The one instance, `resourcesManager`, is built before main runs
// (it sets up the image library then) and keeps every texture and model for the
// whole run; callers get plain names and pointers and never release them.

#include <GL/glew.h>

#include <map>
#include <memory>
#include <string>

class StaticModel;

class ResourcesManager {
public:
    ResourcesManager();
    ~ResourcesManager();
    ResourcesManager(const ResourcesManager&) = delete;
    ResourcesManager& operator=(const ResourcesManager&) = delete;

    // The texture of the image at path, decoded and uploaded on the first request.
    GLuint GetTexture(std::string path);
    // Always decodes and uploads; the new texture is left bound to GL_TEXTURE_2D.
    GLuint LoadTexture(std::string path);

    // The model of the OBJ file at path, loaded on the first request; valid until exit.
    StaticModel* GetModel(std::string path);

    // Forgets every texture name and model without an OpenGL call: for when the
    // context that holds the textures is destroyed and takes them with it, so that
    // the next context's requests load afresh instead of naming textures that are
    // gone or, worse, that the new context has since given to other objects.
    void Clear();

private:
    std::map<std::string, GLuint> textures;
    std::map<std::string, std::shared_ptr<StaticModel>> models;
};

extern ResourcesManager resourcesManager;
