// The on-screen display: its glyph atlas's metrics file, and the overlay's promise
// to leave the OpenGL state as it found it, checked on a real frame of the game.

#include "Hud.h"
#include "FixedState.h"
#include "GLContext.h"
#include "Game.h"
#include "ThrownTags.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

TEST(GlyphAtlasMetricsTest, ReadsAtlasAndGlyphLinesAndRejectsDamagedOnes)
{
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
        const ThrownTags thrown = CatchTags([&] { GlyphAtlas::ParseMetrics(text, "Hud.txt"); });
        EXPECT_EQ(thrown.thrown, !row.valid);
        if (thrown.thrown) {
            EXPECT_EQ(thrown.message, "Font metrics couldn't be loaded");
        }
    }

    std::istringstream text(cases[0].text);
    const GlyphAtlas::Metrics metrics = GlyphAtlas::ParseMetrics(text, "Hud.txt");
    EXPECT_EQ(metrics.width, 1024);
    EXPECT_EQ(metrics.lineHeight, 75);
    EXPECT_TRUE(metrics.glyphs['A'].present);
    EXPECT_EQ(metrics.glyphs['A'].left, -1);
    EXPECT_EQ(metrics.glyphs['A'].advance, 41);
    EXPECT_FALSE(metrics.glyphs['B'].present);
}

constexpr int Width = 320;  // pixels
constexpr int Height = 240; // pixels

class HudFrameTest : public ::testing::Test {
protected:
    HudFrameTest()
    {
        SetUpProjection(Width, Height);
        SetUpFixedState();
        game.Init();
    }

    std::vector<unsigned char> DrawFrame(bool withHud)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.Draw();
        if (withHud) {
            hud.Draw(game, Width, Height);
        }
        std::vector<unsigned char> rgba(static_cast<std::size_t>(Width) * Height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    GLContext context{Width, Height};
    Game game;
    Hud hud;
};

TEST_F(HudFrameTest, FrameAfterTheOverlayIsTheFrameWithoutIt)
{
    const std::vector<unsigned char> plain = DrawFrame(false);
    const std::vector<unsigned char> overlaid = DrawFrame(true);
    EXPECT_NE(overlaid, plain) << "the overlay drew nothing";
    const std::vector<unsigned char> after = DrawFrame(false);
    EXPECT_EQ(after, plain);
}

// Every piece of state the overlay touches, as glGet reports it.
std::vector<double> StateSnapshot()
{
    std::vector<double> state;
    const auto add = [&state](GLenum name, int count) {
        std::vector<GLdouble> values(static_cast<std::size_t>(count));
        glGetDoublev(name, values.data());
        state.insert(state.end(), values.begin(), values.end());
    };
    for (const GLenum capability : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_2D,
                                    GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_COLOR_MATERIAL, GL_CLIP_PLANE0,
                                    GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) {
        state.push_back(glIsEnabled(capability));
    }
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
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE1);
    EXPECT_EQ(StateSnapshot(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(2, textures);
}

} // namespace
