#pragma once
// A fresh, empty folder that a test works in: construction makes it the working
// directory, so that files the test writes (OBJ, MTL, images, shader sources) are
// reached by short relative paths just as the game reaches Resources/; destruction
// restores the previous working directory and removes the folder with everything
// the test or the code under test wrote into it.

#include <boost/filesystem.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder()
        : previous(boost::filesystem::current_path()),
          path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("lagunar-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(path);
        boost::filesystem::current_path(path);
    }

    ~ScratchFolder()
    {
        boost::filesystem::current_path(previous);
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path, ignored);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes the bytes to the relative file name, creating its folders.
    static void Write(const std::string& name, const std::string& contents)
    {
        const boost::filesystem::path parent = boost::filesystem::path(name).parent_path();
        if (!parent.empty()) {
            boost::filesystem::create_directories(parent);
        }
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }

    static std::string Read(const std::string& name)
    {
        std::ifstream file(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    static bool Exists(const std::string& name) { return boost::filesystem::exists(name); }

    // An uncompressed true-colour TGA, rows listed from the top when topDown is
    // set and from the bottom otherwise. Pixels are RGB triples, listed in the
    // order the file stores them.
    static std::string Tga(int width, int height, bool topDown, const std::vector<uint8_t>& rgbPixels)
    {
        constexpr uint8_t UncompressedTrueColour = 2;
        constexpr uint8_t BitsPerPixel = 24;
        constexpr uint8_t TopLeftOrigin = 0x20; // image descriptor bit 5
        std::string bytes(18, '\0');
        bytes[2] = static_cast<char>(UncompressedTrueColour);
        bytes[12] = static_cast<char>(width & 0xFF);
        bytes[13] = static_cast<char>(width >> 8);
        bytes[14] = static_cast<char>(height & 0xFF);
        bytes[15] = static_cast<char>(height >> 8);
        bytes[16] = static_cast<char>(BitsPerPixel);
        bytes[17] = static_cast<char>(topDown ? TopLeftOrigin : 0);
        // TGA stores blue, green, red.
        for (size_t i = 0; i + 2 < rgbPixels.size(); i += 3) {
            bytes += static_cast<char>(rgbPixels[i + 2]);
            bytes += static_cast<char>(rgbPixels[i + 1]);
            bytes += static_cast<char>(rgbPixels[i]);
        }
        return bytes;
    }

    // A 1 x 1 image of one colour.
    static std::string SolidTga(uint8_t red, uint8_t green, uint8_t blue)
    {
        return Tga(1, 1, false, {red, green, blue});
    }

private:
    boost::filesystem::path previous;
    boost::filesystem::path path;
};
