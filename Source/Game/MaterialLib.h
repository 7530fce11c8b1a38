#pragma once
// A material is one diffuse texture and the path it came from; the texture name
// belongs to the resource cache and is shared by every copy. A `MaterialLib` holds
// the materials of the MTL files named by one OBJ file while that file is loaded.

#include <GL/glew.h>

#include <map>
#include <string>

class Material {
public:
    Material() = default;
    virtual ~Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // Enables GL_TEXTURE_2D and binds the texture (the default texture when there is none).
    virtual void Bind();
    // Unbinds the texture but leaves GL_TEXTURE_2D enabled for the next material.
    virtual void Unbind();
    virtual void SetTexture(std::string path);

    GLuint texture = 0;
    std::string texturePath;
};

class MaterialLib {
public:
    // Reads directory + fileName; directory ends in its separator or is empty.
    void Load(std::string fileName, std::string directory);
    Material GetMaterial(std::string name) const;

private:
    std::map<std::string, Material> materials;
};
