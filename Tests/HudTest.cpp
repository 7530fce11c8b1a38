// The on-screen display: its glyph atlas's metrics file, the overlay's promise
// to leave the OpenGL state as it found it, checked on a real frame of the game,
// and the line a pointer is on, checked against where the lines are drawn.

#include "Hud.h"
#include "FixedState.h"
#include "GLContext.h"
#include "Game.h"
#include "ThrownTags.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each row is parsed from a stream of its own and the throw is compared with the row's flag, so
// accepting a damaged file fails just as rejecting a good one does. The first row is then parsed
// again to check the values themselves.
TEST(GlyphAtlasMetricsTest, ReadsAtlasAndGlyphLinesAndRejectsDamagedOnes)
{
    // Row 0 is reused after the loop, so it has to stay valid, list glyph 65 and leave out 66.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"# comment\natlas 1024 512 75 60\nglyph 65 10 20 30 40 -1 45 41\n", true},
        {"atlas 1024 512 75 60\n\nglyph 32 0 0 14 14 -5 5 20\n", true},
        {"glyph 65 10 20 30 40 -1 45 41\n", false},                        // no atlas line
        {"atlas 1024 512 0 60\n", false},                                  // no line height
        {"atlas 1024 512 75 60\nglyph 65 10 20 30 40 -1 45\n", false},     // a number short
        {"atlas 1024 512 75 60\nglyph 300 10 20 30 40 -1 45 41\n", false}, // not ASCII
        {"atlas 1024 512 75 60\nglyph A 10 20 30 40 -1 45 41\n", false},
        {"atlas 1024 512 75 60\nkerning 65 66 -2\n", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        std::istringstream text(row.text);
        // The parsed metrics are dropped here; the loop looks at whether parsing threw, and with
        // which message.
        const ThrownTags thrown = CatchTags([&] { GlyphAtlas::ParseMetrics(text, "Hud.txt"); });
        EXPECT_EQ(thrown.thrown, !row.valid);
        if (thrown.thrown) {
            EXPECT_EQ(thrown.message, "Font metrics couldn't be loaded");
        }
    }

    // The loop's stream has already been read, so the text gets a fresh one. In "glyph 65 10 20 30
    // 40 -1 45 41" the code 65 is ASCII 'A', -1 comes back as its left and the closing 41 as its
    // advance.
    std::istringstream text(cases[0].text);
    const GlyphAtlas::Metrics metrics = GlyphAtlas::ParseMetrics(text, "Hud.txt");
    EXPECT_EQ(metrics.width, 1024);
    EXPECT_EQ(metrics.lineHeight, 75);
    EXPECT_TRUE(metrics.glyphs['A'].present);
    EXPECT_EQ(metrics.glyphs['A'].left, -1);
    EXPECT_EQ(metrics.glyphs['A'].advance, 41);
    // Code 66 has no line in the text, yet its entry can still be read and is marked as absent.
    EXPECT_FALSE(metrics.glyphs['B'].present);
}

constexpr int Width = 320;  // pixels
constexpr int Height = 240; // pixels

class HudFrameTest : public ::testing::Test {
protected:
    // The body runs once the members exist, so the context is there before the projection and
    // fixed state are set, and both are set before the game's Init.
    HudFrameTest()
    {
        SetUpProjection(Width, Height);
        SetUpFixedState();
        game.Init();
    }

    // Draws and reads back one frame without advancing the game in between, so that two calls can
    // be compared byte for byte.
    std::vector<unsigned char> DrawFrame(bool withHud)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // This resets whichever matrix is current. A matrix mode left changed by an earlier
        // overlay would send the reset to the wrong matrix and so could show in the next frame.
        glLoadIdentity();
        game.Draw();
        if (withHud) {
            hud.Draw(game, Width, Height);
        }
        // Four bytes per pixel, 320 * 240 * 4 = 307200 in all; the cast comes first so that the
        // product is computed as size_t.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(Width) * Height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // Declared first, so it is built before the game and the overlay and destroyed after them.
    GLContext context{Width, Height};
    Game game;
    Hud hud;
};

TEST_F(HudFrameTest, FrameAfterTheOverlayIsTheFrameWithoutIt)
{
    const std::vector<unsigned char> plain = DrawFrame(false);
    const std::vector<unsigned char> overlaid = DrawFrame(true);
    // Without this check an overlay that draws nothing would pass the comparison below.
    EXPECT_NE(overlaid, plain) << "the overlay drew nothing";
    const std::vector<unsigned char> after = DrawFrame(false);
    EXPECT_EQ(after, plain);
}

// Every piece of state the overlay touches, as glGet reports it.
std::vector<double> StateSnapshot()
{
    std::vector<double> state;
    // The count must cover all the values OpenGL writes for that name, 16 for a matrix or 4 for a
    // viewport, or the call writes past the vector.
    const auto add = [&state](GLenum name, int count) {
        std::vector<GLdouble> values(static_cast<std::size_t>(count));
        glGetDoublev(name, values.data());
        state.insert(state.end(), values.begin(), values.end());
    };
    // The texture switches belong to the active unit, so they are read for the unit the caller
    // left active. Two snapshots compare fairly only when both start on the same unit.
    for (const GLenum capability : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_2D,
                                    GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_COLOR_MATERIAL, GL_CLIP_PLANE0,
                                    GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) {
        state.push_back(glIsEnabled(capability));
    }
    // Bindings, texture matrix and environment mode exist once per unit. The loop ends on unit 0
    // and leaves it active, so a caller that needs another unit must select it again.
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        add(GL_TEXTURE_BINDING_2D, 1);
        add(GL_TEXTURE_BINDING_CUBE_MAP, 1);
        add(GL_TEXTURE_MATRIX, 16);
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        state.push_back(mode);
    }
    // Read last, after the loop above has chosen units of its own.
    add(GL_VIEWPORT, 4);
    add(GL_MODELVIEW_MATRIX, 16);
    add(GL_PROJECTION_MATRIX, 16);
    add(GL_MATRIX_MODE, 1);
    add(GL_BLEND_SRC, 1);
    add(GL_BLEND_DST, 1);
    add(GL_POLYGON_MODE, 2);
    add(GL_CURRENT_COLOR, 4);
    add(GL_CURRENT_PROGRAM, 1);
    add(GL_ARRAY_BUFFER_BINDING, 1);
    add(GL_CLIENT_ACTIVE_TEXTURE, 1);
    add(GL_DEPTH_WRITEMASK, 1);
    return state;
}

TEST_F(HudFrameTest, OverlayPutsBackUnusualStateToo)
{
    // State that no frame of the game leaves, so that only a real restoration keeps it.
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    // Units 0 and 1 get different textures, and only unit 1's texture matrix is moved, so state
    // put back on the wrong unit shows up as a difference.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0.5f, 0.25f, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glViewport(7, 9, 100, 80);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE1);

    const std::vector<double> before = StateSnapshot();
    glActiveTexture(GL_TEXTURE1); // the snapshot moved it
    hud.Draw(game, Width, Height);
    // The snapshot doesn't record the active unit and also changes it, so the unit is checked
    // separately, before the second snapshot is taken.
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE1);
    EXPECT_EQ(StateSnapshot(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(2, textures);
}

// The overlay alone over black, read back with rows from the top.
std::vector<GLubyte> PanelPixels(Hud& hud, const Game& game, int width, int height, const HudNews& news)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    hud.Draw(game, width, height, news);
    std::vector<GLubyte> pixels(static_cast<size_t>(width) * height * 3);
    // Rows are packed without padding, as the buffer size assumes. At a width of 321 a row takes
    // 963 bytes, which the default alignment of 4 would stretch to 964.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<GLubyte> fromTop(pixels.size());
    const size_t row = static_cast<size_t>(width) * 3;
    // OpenGL returns the bottom row first. At a height of 240, row 0 of the result is copied from
    // row 239, which gives the downward y that LineAt is asked with.
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + static_cast<long>((height - 1 - y) * row), row,
                    fromTop.begin() + static_cast<long>(y * row));
    }
    return fromTop;
}

// Right below left means an empty box, as the defaults are.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // window pixels, inclusive
};

// The box around the pixels that differ between two frames.
Box ChangedBox(const std::vector<GLubyte>& first, const std::vector<GLubyte>& second, int width)
{
    // Left and top start beyond any pixel and right and bottom before the first, so the first
    // difference sets all four. Equal frames leave right at -1, less than left. Both frames must
    // have the same size.
    Box box{width, static_cast<int>(first.size()), -1, -1};
    for (size_t index = 0; index < first.size(); ++index) {
        if (first[index] != second[index]) {
            // Three bytes make a pixel: at a width of 320, byte 965 belongs to pixel 321, which is
            // column 1 of row 1.
            const int pixel = static_cast<int>(index / 3);
            box.left = std::min(box.left, pixel % width);
            box.right = std::max(box.right, pixel % width);
            box.top = std::min(box.top, pixel / width);
            box.bottom = std::max(box.bottom, pixel / width);
        }
    }
    return box;
}

// Finds where each line is drawn by marking it and comparing with the unmarked picture, then asks
// LineAt about points in that area. No layout numbers are repeated here, so the test follows a
// changed layout.
TEST(HudLineTest, ThePixelOfADrawnLineTellsThatLine)
{
    // The options screen's lines, and a list long enough that a short window closes it up.
    const std::vector<std::string> options = {
        "Detail   High",          "Sound   on",        "Sound volume   70", "Show overlay   on",
        "Show frame rate   off",  "Full screen   off", "Camera   1",        "Paddle speed for the keys   17",
        "Mouse sensitivity   100"};
    std::vector<std::string> longList;
    for (int line = 0; line < 24; ++line) {
        longList.push_back("Line " + std::to_string(line) + " of a long list");
    }
    const struct {
        int width, height; // pixels
        const std::vector<std::string>& lines;
    } cases[] = {
        {320, 240, options}, {640, 480, options}, {1920, 1080, options}, {1280, 400, options}, {800, 360, longList},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        // Each size gets its own context, declared ahead of the game and overlay so that it
        // outlives them.
        const GLContext context(row.width, row.height);
        Game game;
        Hud hud;
        HudPanel panel{"Options", "Up, Down choose", row.lines, std::nullopt};
        HudNews news;
        // The news points at the panel, so a later change to the mark reaches both the drawing and
        // LineAt. The panel must stay alive as long as the news is used.
        news.panel = &panel;
        const std::vector<GLubyte> unmarked = PanelPixels(hud, game, row.width, row.height, news);
        for (size_t line = 0; line < row.lines.size(); ++line) {
            SCOPED_TRACE(row.lines[line]);
            // The marked line alone changes colour: the changed pixels are where it is drawn.
            panel.marked = line;
            const Box drawn = ChangedBox(unmarked, PanelPixels(hud, game, row.width, row.height, news), row.width);
            // An assertion that ends the test, since the middle of an empty box would be a
            // meaningless point to ask about.
            ASSERT_LE(drawn.left, drawn.right) << "the mark changed nothing";
            const int middleX = (drawn.left + drawn.right) / 2;
            const int middleY = (drawn.top + drawn.bottom) / 2;
            EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, middleX, middleY), line);
            // The box is inclusive, so its outermost changed columns must still count as the line,
            // not just its middle.
            EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, drawn.left, middleY), line);
            EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, drawn.right, middleY), line);
            // Beside the lines, at the window's edges, and above them on the banner, no line.
            EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, 0, middleY), std::nullopt);
            EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, row.width - 1, middleY), std::nullopt);
        }
        EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, row.width / 2, row.height / 4), std::nullopt);
        // The window's last row, 239 at a height of 240, lies below the lines.
        EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, row.width / 2, row.height - 1), std::nullopt);
        // Without a list nothing is a line.
        news.panel = nullptr;
        EXPECT_EQ(hud.LineAt(game, row.width, row.height, news, row.width / 2, row.height / 2), std::nullopt);
    }
}

} // namespace
