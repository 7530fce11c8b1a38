#include "MaterialLib.h"

#include "Exception.h"
#include "Messages.h"
#include "ResourcesManager.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <fstream>
#include <vector>

void Material::Bind()
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// GL_TEXTURE_2D stays enabled on purpose: the next material enables it anyway,
// and an untextured draw in between samples texture 0.
void Material::Unbind()
{
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Material::SetTexture(std::string path)
{
    texture = resourcesManager.GetTexture(path);
    texturePath = path;
}

void MaterialLib::Load(std::string fileName, std::string directory)
{
    const std::string path = directory + fileName;
    std::ifstream file(path);
    if (!file.is_open()) {
        BOOST_THROW_EXCEPTION(Exception()
                              << ErrorFile(ex_file_class(path)) << ErrorMessage(Messages::MaterialLibNotFound));
    }
    // Only the diffuse texture of each material matters to the game; colours,
    // factors and the other maps are skipped along with comments.
    std::string currentName;
    std::string line;
    std::vector<std::string> tokens;
    while (std::getline(file, line)) {
        boost::trim_if(line, boost::is_any_of(" \r\n"));
        if (line.empty()) {
            continue;
        }
        // Single spaces separate words; tabs do not.
        boost::split(tokens, line, boost::is_any_of(" "));
        if (tokens.size() < 2) {
            continue;
        }
        if (tokens[0] == "newmtl") {
            currentName = tokens[1];
            materials[currentName] = Material();
        } else if (tokens[0] == "map_Kd") {
            std::string texturePath = tokens[1];
            boost::replace_all(texturePath, "\\", "/");
            // Work on a copy so that a texture that fails to load leaves the entry as it was.
            Material material = materials[currentName];
            material.SetTexture(directory + texturePath);
            materials[currentName] = material;
        }
    }
}

Material MaterialLib::GetMaterial(std::string name) const
{
    const auto found = materials.find(name);
    if (found == materials.end()) {
        BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::MaterialNotFound) << ErrorDetail(name));
    }
    return found->second;
}
