/*
 * Turns a text metrics file into a table of glyphs indexed by character code, and strings into
 * textured quads cut from one atlas image. The constructor parses the metrics before it asks for
 * the texture, so a bad metrics file throws before any image is requested. Width and AppendText
 * scale the same table by the same rule, which lets a caller measure a line first and then place
 * it.
 */
#include "GlyphAtlas.h"

#include "Exception.h"
#include "Messages.h"
#include "ResourcesManager.h"
#include "ResourcesPath.h"

#include <fstream>
#include <sstream>

namespace {

const char* const AtlasImage = "Font/Hud.png";
const char* const AtlasMetrics = "Font/Hud.txt";

[[noreturn]] void ThrowMetricsNotLoaded(const std::string& source, const std::string& detail)
{
    BOOST_THROW_EXCEPTION(Exception() << ErrorFile(ex_file_class(source))
                                      << ErrorMessage(Messages::FontMetricsNotLoaded) << ErrorDetail(detail));
}

} // namespace

GlyphAtlas::GlyphAtlas()
{
    const std::string metricsPath = ResourcesPath + AtlasMetrics;
    std::ifstream file(metricsPath);
    if (!file) {
        ThrowMetricsNotLoaded(metricsPath, "file not found");
    }
    metrics = ParseMetrics(file, metricsPath);
    texture = resourcesManager.GetTexture(ResourcesPath + AtlasImage);
}

GlyphAtlas::Metrics GlyphAtlas::ParseMetrics(std::istream& text, const std::string& source)
{
    Metrics parsed;
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream words(line);
        std::string kind;
        // Blank lines end the test at the failed read, so kind[0] is looked at only when there is
        // a word.
        if (!(words >> kind) || kind[0] == '#') {
            continue;
        }
        if (kind == "atlas") {
            // Insisting on a positive size and line height here is what lets the later code divide
            // by them without a check.
            if (!(words >> parsed.width >> parsed.height >> parsed.lineHeight >> parsed.ascender) ||
                parsed.width <= 0 || parsed.height <= 0 || parsed.lineHeight <= 0) {
                ThrowMetricsNotLoaded(source, line);
            }
            continue;
        }
        int code = 0;
        Glyph glyph;
        // Words after the last number are ignored, and a repeated code replaces the earlier glyph.
        if (kind != "glyph" ||
            !(words >> code >> glyph.x >> glyph.y >> glyph.width >> glyph.height >> glyph.left >> glyph.top >>
              glyph.advance) ||
            code < 0 || code >= static_cast<int>(parsed.glyphs.size())) {
            ThrowMetricsNotLoaded(source, line);
        }
        glyph.present = true;
        parsed.glyphs[static_cast<size_t>(code)] = glyph;
    }
    // An accepted atlas line has a positive height, so zero can only mean that none was read.
    if (parsed.lineHeight == 0) {
        ThrowMetricsNotLoaded(source, "no atlas line");
    }
    return parsed;
}

GLuint GlyphAtlas::Texture() const
{
    return texture;
}

float GlyphAtlas::Width(const std::string& text, float lineHeight) const
{
    const float scale = lineHeight / static_cast<float>(metrics.lineHeight);
    float width = 0.0f;
    for (const char character : text) {
        // Where char is signed, a byte above 127 would be negative; as unsigned it fails the range
        // test instead of indexing before the array.
        const auto code = static_cast<unsigned char>(character);
        if (code < metrics.glyphs.size()) {
            // A code without a glyph adds its default advance of 0, matching AppendText, which
            // skips it.
            width += static_cast<float>(metrics.glyphs[code].advance) * scale;
        }
    }
    return width;
}

void GlyphAtlas::AppendText(const std::string& text, float x, float top, float lineHeight, TextColour colour,
                            std::vector<TextVertex>& quads) const
{
    const float scale = lineHeight / static_cast<float>(metrics.lineHeight);
    // With a metrics line height of 32 and ascender of 24, text 16 high at top 100 has scale 0.5
    // and baseline 112.
    const float baseline = top + static_cast<float>(metrics.ascender) * scale;
    const float atlasWidth = static_cast<float>(metrics.width);
    const float atlasHeight = static_cast<float>(metrics.height);
    float pen = x;
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        if (code >= metrics.glyphs.size() || !metrics.glyphs[code].present) {
            continue;
        }
        const Glyph& glyph = metrics.glyphs[code];
        const float left = pen + static_cast<float>(glyph.left) * scale;
        const float right = left + static_cast<float>(glyph.width) * scale;
        // Subtracted because glyph.top counts upwards from the baseline while y grows downwards.
        const float upper = baseline - static_cast<float>(glyph.top) * scale;
        const float lower = upper + static_cast<float>(glyph.height) * scale;
        // The image loader puts the atlas's top row at v = 1.
        const float u0 = static_cast<float>(glyph.x) / atlasWidth;
        const float u1 = static_cast<float>(glyph.x + glyph.width) / atlasWidth;
        const float v0 = 1.0f - static_cast<float>(glyph.y) / atlasHeight;
        const float v1 = 1.0f - static_cast<float>(glyph.y + glyph.height) / atlasHeight;
        // Four corners in order around the quad, as GL_QUADS in Hud::Draw expects.
        quads.push_back({left, upper, u0, v0, colour.r, colour.g, colour.b, colour.a});
        quads.push_back({left, lower, u0, v1, colour.r, colour.g, colour.b, colour.a});
        quads.push_back({right, lower, u1, v1, colour.r, colour.g, colour.b, colour.a});
        quads.push_back({right, upper, u1, v0, colour.r, colour.g, colour.b, colour.a});
        pen += static_cast<float>(glyph.advance) * scale;
    }
}
