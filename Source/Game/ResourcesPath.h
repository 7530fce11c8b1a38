#pragma once
// Every asset path is this prefix followed by a path relative to it, relative to
// the working directory, where "Config.cfg" lies beside the folder.

#include <string>

inline const std::string ResourcesPath = "Resources/";
