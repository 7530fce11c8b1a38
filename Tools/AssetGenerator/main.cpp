// The asset generator: writes every model, texture, sprite and sound of the game into
// the Resources/ folder named on its command line, and the game's icon into the
// icons folder named after it. The build runs it whenever it changes; its output
// depends on nothing but its own code and the font it was built with, so every
// run writes the same files.

#include "Blocks.h"
#include "Font.h"
#include "Icon.h"
#include "Palms.h"
#include "Particles.h"
#include "Pieces.h"
#include "Props.h"
#include "Sky.h"
#include "Sounds.h"
#include "Terrain.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

const char* const Folders[] = {"SkySphere",  "Oasis",         "Block",  "ExplosionBlock", "Extra01",
                               "ExtraBlock", "LauncherBlock", "Paddle", "Particles",      "Ball",
                               "Font",       "Sounds",        "Icon"};

// The game reads a model's cache file instead of its OBJ file whenever the
// cache exists, so caches of earlier models must go with them.
void RemoveModelCaches(const std::filesystem::path& resources)
{
    std::vector<std::filesystem::path> caches;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 8 && name.compare(name.size() - 8, 8, ".obj.bin") == 0) {
            caches.push_back(entry.path());
        }
    }
    for (const auto& cache : caches) {
        std::filesystem::remove(cache);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " RESOURCES_FOLDER ICONS_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path resources = argv[1];
        for (const char* folder : Folders) {
            std::filesystem::create_directories(resources / folder);
        }
        RemoveModelCaches(resources);

        const std::string root = resources.string();
        WriteSkySphere(root);
        WriteBallSky(root);
        WriteTerrain(root);
        WritePalms(root);
        WriteBlock(root);
        WriteLauncherBlock(root);
        WriteDynamite(root);
        WriteBarrel(root);
        WritePaddle(root);
        WriteCoin(root);
        WriteParticles(root);
        WriteHudFont(root, LAGUNAR_HUD_FONT);
        WriteSounds(root);
        WriteWindowIcon(root);
        WriteIcons(argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "asset generator: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
