#include "Font.h"

#include "Image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr int PixelsPerEm = 64;            // large enough that mipmaps serve every window height
constexpr int OutlineRadius = 5;           // pixels of dark rim around each glyph, for sand and water alike
constexpr int Padding = OutlineRadius + 2; // pixels, so that mipmaps do not bleed between glyphs
constexpr int AtlasWidth = 1024;           // pixels; the height is the next power of two that fits
constexpr char FirstCharacter = ' ';
constexpr char LastCharacter = '~';

struct Glyph {
    int code = 0;
    int width = 0; // of the bitmap with its outline, pixels
    int height = 0;
    int left = 0; // from the pen to the bitmap's left edge
    int top = 0;  // from the baseline up to the bitmap's top edge
    int advance = 0;
    std::vector<float> fill; // coverage of the glyph itself, row 0 at the top
    int x = 0;               // place in the atlas, row 0 at the top
    int y = 0;
};

// The coverage grown by the outline radius, with a soft edge one pixel wide.
std::vector<float> Dilated(const std::vector<float>& fill, int width, int height)
{
    std::vector<float> grown(fill.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float best = 0.0f;
            for (int dy = -OutlineRadius - 1; dy <= OutlineRadius + 1; ++dy) {
                for (int dx = -OutlineRadius - 1; dx <= OutlineRadius + 1; ++dx) {
                    const int sx = x + dx;
                    const int sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height) {
                        continue;
                    }
                    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    const float reach = std::clamp(OutlineRadius + 1.0f - distance, 0.0f, 1.0f);
                    best = std::max(best, fill[static_cast<size_t>(sy) * width + sx] * reach);
                }
            }
            grown[static_cast<size_t>(y) * width + x] = best;
        }
    }
    return grown;
}

Glyph Rasterise(FT_Face face, int code)
{
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
        throw std::runtime_error("FreeType cannot render character " + std::to_string(code));
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph glyph;
    glyph.code = code;
    glyph.width = static_cast<int>(bitmap.width) + 2 * OutlineRadius;
    glyph.height = static_cast<int>(bitmap.rows) + 2 * OutlineRadius;
    glyph.left = slot->bitmap_left - OutlineRadius;
    glyph.top = slot->bitmap_top + OutlineRadius;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.fill.assign(static_cast<size_t>(glyph.width) * glyph.height, 0.0f);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const unsigned char value = bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(column)];
            glyph.fill[(row + OutlineRadius) * glyph.width + column + OutlineRadius] = value / 255.0f;
        }
    }
    return glyph;
}

// Shelf packing, tallest first; returns the atlas height.
int Pack(std::vector<Glyph>& glyphs)
{
    std::vector<Glyph*> order;
    for (Glyph& glyph : glyphs) {
        order.push_back(&glyph);
    }
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int x = Padding;
    int y = Padding;
    int shelfHeight = 0;
    for (Glyph* glyph : order) {
        if (x + glyph->width + Padding > AtlasWidth) {
            x = Padding;
            y += shelfHeight + Padding;
            shelfHeight = 0;
        }
        glyph->x = x;
        glyph->y = y;
        x += glyph->width + Padding;
        shelfHeight = std::max(shelfHeight, glyph->height);
    }
    int height = 1;
    while (height < y + shelfHeight + Padding) {
        height *= 2;
    }
    return height;
}

// White glyphs over a black rim, with straight alpha: the game tints the white.
void Paint(Image& atlas, const Glyph& glyph)
{
    const std::vector<float> rim = Dilated(glyph.fill, glyph.width, glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const size_t i = static_cast<size_t>(y) * glyph.width + x;
            const float fill = glyph.fill[i];
            const float alpha = fill + (1.0f - fill) * rim[i];
            const float white = alpha > 0.0f ? fill / alpha : 0.0f;
            atlas.Set(glyph.x + x, glyph.y + y, {white, white, white, alpha});
        }
    }
}

void WriteMetrics(const std::string& path, const std::vector<Glyph>& glyphs, int atlasHeight, FT_Face face)
{
    std::ofstream file(path);
    file << "# Glyph atlas of the on-screen display, in pixels of the atlas, rows from the top.\n"
         << "# atlas width height lineHeight ascender\n"
         << "# glyph code x y width height left top advance\n"
         << "atlas " << AtlasWidth << ' ' << atlasHeight << ' ' << (face->size->metrics.height >> 6) << ' '
         << (face->size->metrics.ascender >> 6) << '\n';
    for (const Glyph& glyph : glyphs) {
        file << "glyph " << glyph.code << ' ' << glyph.x << ' ' << glyph.y << ' ' << glyph.width << ' ' << glyph.height
             << ' ' << glyph.left << ' ' << glyph.top << ' ' << glyph.advance << '\n';
    }
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

// FreeType's library and face, released in reverse order whatever happens.
class FontFace {
public:
    explicit FontFace(const std::string& fontFile)
    {
        if (FT_Init_FreeType(&library) != 0) {
            throw std::runtime_error("FreeType cannot start");
        }
        if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, PixelsPerEm) != 0) {
            FT_Done_FreeType(library);
            throw std::runtime_error("FreeType cannot open " + fontFile);
        }
    }
    ~FontFace()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    FT_Face Face() const { return face; }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

} // namespace

void WriteHudFont(const std::string& resources, const std::string& fontFile)
{
    const FontFace font(fontFile);
    std::vector<Glyph> glyphs;
    for (int code = FirstCharacter; code <= LastCharacter; ++code) {
        glyphs.push_back(Rasterise(font.Face(), code));
    }
    const int atlasHeight = Pack(glyphs);
    Image atlas(AtlasWidth, atlasHeight);
    for (int y = 0; y < atlasHeight; ++y) {
        for (int x = 0; x < AtlasWidth; ++x) {
            atlas.Set(x, y, {0.0f, 0.0f, 0.0f, 0.0f});
        }
    }
    for (const Glyph& glyph : glyphs) {
        Paint(atlas, glyph);
    }
    atlas.WritePng(resources + "/Font/Hud.png");
    WriteMetrics(resources + "/Font/Hud.txt", glyphs, atlasHeight, font.Face());
}
