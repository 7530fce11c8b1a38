#pragma once
// The on-screen display's font: the glyph atlas that the asset generator
// rasterised from a TrueType font ("Font/Hud.png", white glyphs on a dark rim)
// and its metrics file ("Font/Hud.txt"). No font library is needed at run time.
// The texture belongs to the resource manager and lives for the whole run.
// Construct it only with an OpenGL context current.

#include <GL/glew.h>

#include <array>
#include <istream>
#include <string>
#include <vector>

// One corner of a glyph quad in window pixels (y downwards), with its texture
// coordinates and colour, laid out for client-side vertex arrays.
struct TextVertex {
    GLfloat x, y;
    GLfloat u, v;
    GLubyte r, g, b, a;
};

struct TextColour {
    GLubyte r, g, b, a;
};

class GlyphAtlas {
public:
    struct Glyph {
        bool present = false;
        int x = 0, y = 0;          // atlas pixels, rows from the top
        int width = 0, height = 0; // atlas pixels
        int left = 0, top = 0;     // from the pen and the baseline
        int advance = 0;
    };
    struct Metrics {
        int width = 0, height = 0; // of the atlas
        int lineHeight = 0;
        int ascender = 0;
        std::array<Glyph, 128> glyphs; // by ASCII code
    };

    GlyphAtlas();

    // Reads a metrics file; source names it in a failure report.
    static Metrics ParseMetrics(std::istream& text, const std::string& source);

    GLuint Texture() const;
    // Width of text drawn with lines lineHeight pixels apart.
    float Width(const std::string& text, float lineHeight) const;
    // Appends one quad per glyph; (x, top) is the top left of the line.
    void AppendText(const std::string& text, float x, float top, float lineHeight, TextColour colour,
                    std::vector<TextVertex>& quads) const;

private:
    Metrics metrics;
    GLuint texture = 0;
};
