#pragma once
// An RGBA picture held in floats while it is painted, written out as an 8-bit
// PNG. Row 0 is the top of the picture, as in the file; the game's image loader
// turns it so that texture coordinate (0, 0) is the lower-left corner, so a
// painter working in texture coordinates uses v = 1 for the top row.

#include <functional>
#include <string>
#include <vector>

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

Colour Mix(Colour a, Colour b, float t);
Colour Scaled(Colour c, float s);

// How a PNG file holds its pixels. The game decodes every texture at start-up,
// and inflating and unfiltering deflated rows took most of that time, so its
// textures are stored: unfiltered rows in uncompressed deflate blocks, a few
// times larger and read at the speed of a copy. Pictures kept for people are
// deflated.
enum class PngPacking { FastToDecode, Small };

class Image {
public:
    Image(int width, int height);

    // A picture of the given size with every pixel painted (see Paint).
    static Image Painted(int width, int height, const std::function<Colour(float u, float v)>& painter);
    // An opaque picture of 8-bit RGBA rows from the bottom up, as glReadPixels
    // delivers a frame; their alpha is ignored.
    static Image FromBottomUpRows(int width, int height, const std::vector<unsigned char>& rgba);

    int Width() const { return width; }
    int Height() const { return height; }

    Colour Get(int x, int y) const;
    void Set(int x, int y, Colour c);

    // Sets every pixel to painter(u, v) at the pixel's centre in texture
    // coordinates: u from 0 at the left, v from 0 at the bottom.
    void Paint(const std::function<Colour(float u, float v)>& painter);

    // Gives fully transparent pixels the colour of their nearest visible
    // neighbours. Mipmapping averages colour without regard to alpha, and this
    // keeps cut-out edges from turning dark when the texture is minified.
    void SpreadColourIntoTransparent();

    // Writes an RGB PNG when every pixel is opaque, RGBA otherwise. Throws
    // std::runtime_error when the file cannot be written.
    void WritePng(const std::string& path, PngPacking packing = PngPacking::FastToDecode) const;

private:
    int width;
    int height;
    std::vector<Colour> pixels;
};
