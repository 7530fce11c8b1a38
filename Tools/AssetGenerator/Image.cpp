/*
 * Pictures are kept as floating-point colours, row 0 at the top, and become bytes only when
 * written as PNG. Painters see texture coordinates with v upwards, so painting and the import of
 * bottom-up rows both turn the picture over. Writing picks RGB or RGBA from the finished pixels,
 * then passes row pointers to libpng, whose failure comes back as false and leaves as an
 * exception. Colour spreading is a separate step, to be run after the alpha is final and before
 * writing.
 */
#include "Image.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {

uint8_t ToByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    // Rounds to the nearest step, so 0.5 gives 127.5 and then 128. The clamp comes first because
    // shading may push a channel above 1, which would wrap in a byte.
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

// Passes of the colour spread: far enough for the smallest mipmap levels that
// still show a cut-out shape.
constexpr int SpreadPasses = 8;

// The PNG stream of the rows into the open file; false when libpng failed.
bool WriteRows(std::FILE* file, int width, int height, bool opaque, png_bytepp rows, PngPacking packing)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Stays null when either creation fails, so one test covers both and png_jmpbuf never sees a
    // null struct.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports its failures by a long jump back to here.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (packing == PngPacking::FastToDecode) {
        // Unfiltered, uncompressed rows make a larger file that decodes with little more than
        // copying; the pixels are the same.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 0);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

Colour Mix(Colour a, Colour b, float t)
{
    // Alpha is blended too, and t is not clamped: 0.2 to 0.6 at t = 0.25 gives 0.3, while t above
    // 1 overshoots b.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Scaled(Colour c, float s)
{
    // Alpha is left alone, so shading never changes how transparent a pixel is.
    return {c.r * s, c.g * s, c.b * s, c.a};
}

Image::Image(int width, int height) : width(width), height(height), pixels(static_cast<size_t>(width) * height)
{
}

Image Image::Painted(int width, int height, const std::function<Colour(float u, float v)>& painter)
{
    Image image(width, height);
    image.Paint(painter);
    return image;
}

Image Image::FromBottomUpRows(int width, int height, const std::vector<unsigned char>& rgba)
{
    constexpr float Scale = 1.0f / 255.0f;
    Image image(width, height);
    for (int row = 0; row < height; ++row) {
        const unsigned char* pixel = &rgba[static_cast<size_t>(row) * width * 4];
        for (int column = 0; column < width; ++column, pixel += 4) {
            // The first source row lands on the bottom row, height - 1. The fourth byte of each
            // pixel is skipped.
            image.Set(column, height - 1 - row, {pixel[0] * Scale, pixel[1] * Scale, pixel[2] * Scale});
        }
    }
    return image;
}

Colour Image::Get(int x, int y) const
{
    return pixels[static_cast<size_t>(y) * width + x];
}

void Image::Set(int x, int y, Colour c)
{
    pixels[static_cast<size_t>(y) * width + x] = c;
}

void Image::Paint(const std::function<Colour(float u, float v)>& painter)
{
    for (int y = 0; y < height; ++y) {
        // Samples at pixel centres: with a height of 4, the rows get v = 0.875, 0.625, 0.375 and
        // 0.125.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            Set(x, y, painter(u, v));
        }
    }
}

// Gives fully transparent pixels the colour of nearby visible ones, so that texture filtering does
// not pull a foreign colour into cut-out edges. Their alpha stays 0. Each pass reaches one pixel
// further.
void Image::SpreadColourIntoTransparent()
{
    std::vector<bool> known(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        known[i] = pixels[i].a > 0.0f;
    }
    for (int pass = 0; pass < SpreadPasses; ++pass) {
        // Results go into copies, so a pass reads only what earlier passes knew; filling in place
        // would smear colour along the scan direction.
        std::vector<bool> next = known;
        std::vector<Colour> spread = pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t index = static_cast<size_t>(y) * width + x;
                if (known[index]) {
                    continue;
                }
                Colour sum{0.0f, 0.0f, 0.0f, 0.0f};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Wraps round the edges, as a repeating texture does. Adding width first
                        // keeps the remainder from going negative: x = 0, dx = -1 and width 256
                        // give 255.
                        const int nx = (x + dx + width) % width;
                        const int ny = (y + dy + height) % height;
                        const size_t neighbour = static_cast<size_t>(ny) * width + nx;
                        if (known[neighbour]) {
                            sum = {sum.r + pixels[neighbour].r, sum.g + pixels[neighbour].g,
                                   sum.b + pixels[neighbour].b, 0.0f};
                            ++count;
                        }
                    }
                }
                if (count > 0) {
                    spread[index] = {sum.r / count, sum.g / count, sum.b / count, 0.0f};
                    next[index] = true;
                }
            }
        }
        pixels = spread;
        known = next;
    }
}

void Image::WritePng(const std::string& path, PngPacking packing) const
{
    bool opaque = true;
    for (const Colour& c : pixels) {
        // Tested after rounding, so an alpha of 0.999 still counts as opaque. A single pixel below
        // 255 brings in the fourth channel for the whole picture.
        opaque = opaque && ToByte(c.a) == 255;
    }
    const int channels = opaque ? 3 : 4;
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels.size() * channels);
    for (const Colour& c : pixels) {
        bytes.push_back(ToByte(c.r));
        bytes.push_back(ToByte(c.g));
        bytes.push_back(ToByte(c.b));
        if (!opaque) {
            bytes.push_back(ToByte(c.a));
        }
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // These point into bytes, which must not grow or go away until the rows are written.
        rows[row] = bytes.data() + static_cast<size_t>(row) * width * channels;
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && WriteRows(file, width, height, opaque, rows.data(), packing);
    // The close comes before the test of written, so the file is closed after a failed write too.
    // Its own result matters because buffered data may only fail to reach the disk here.
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        throw std::runtime_error("cannot write " + path);
    }
}
