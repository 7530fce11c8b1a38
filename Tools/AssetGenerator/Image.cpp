#include "Image.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

uint8_t ToByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

// Passes of the colour spread: far enough for the smallest mipmap levels that
// still show a cut-out shape.
constexpr int SpreadPasses = 8;

} // namespace

Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Scaled(Colour c, float s)
{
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
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            Set(x, y, painter(u, v));
        }
    }
}

void Image::SpreadColourIntoTransparent()
{
    std::vector<bool> known(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        known[i] = pixels[i].a > 0.0f;
    }
    for (int pass = 0; pass < SpreadPasses; ++pass) {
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

void Image::WritePng(const std::string& path) const
{
    bool opaque = true;
    for (const Colour& c : pixels) {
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

    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(width);
    description.height = static_cast<png_uint_32>(height);
    description.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&description, path.c_str(), 0, bytes.data(), 0, nullptr)) {
        const std::string reason = description.message;
        png_image_free(&description);
        throw std::runtime_error("cannot write " + path + ": " + reason);
    }
}
