// The savings of the frame that leave the picture as it is: the water's passes
// drawn only where the surface samples them and the window's scene cut under the
// water, which leave out pixels nobody sees, and the display lists of the water's
// grid and the balls' spheres. The frame must look the same to the pixel with and
// without them, must cost fewer (and never more) shaded pixels with them, and must
// leave the state as the drawing order expects it.

#include "DisplayList.h"
#include "GLContext.h"
#include "Game.h"
#include "MouseState.h"
#include "ParticleSystem.h"
#include "WindowPixels.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Width = 400;  // pixels, not square, so the passes' images are stretched
constexpr int Height = 300; // pixels

// The real game on level 0 in a window of its own, with an explosion's smoke and
// fire over the field, so that the transparent effects are in the picture too.
class HiddenPixelsTest : public ::testing::Test {
protected:
    HiddenPixelsTest()
    {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glClearColor(0.4f, 0.4f, 0.8f, 1.0f);
        glViewport(0, 0, Width, Height);
        glMatrixMode(GL_PROJECTION);
        gluPerspective(45.0, static_cast<double>(Width) / Height, 0.1, 500.0);
        glMatrixMode(GL_MODELVIEW);
        game.Init();
        const Vector3 place{2.5f, 7.0f, 0.4f};
        game.particleSystems.push_back(new SmokeParticle(place));
        game.particleSystems.push_back(new FireParticle(place, 1.0f, 1.0f, 0.0f, 1.5f));
        for (int tick = 0; tick < 10; ++tick) {
            game.Update(0.02f);
        }
    }

    void SetLevers(bool on)
    {
        game.water.cropPasses = on;
        game.clipUnderWater = on;
    }

    // Draws one frame as the front ends do; returns the window's pixels.
    std::vector<GLubyte> DrawFrame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.Draw();
        return ReadWindowPixels(Width, Height);
    }

    // The pixels the driver shaded for one frame.
    GLuint64 ShadedPixels()
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
        DrawFrame();
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        GLuint64 pixels = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &pixels);
        glDeleteQueries(1, &query);
        return pixels;
    }

    GLContext context{Width, Height};
    Game game;
};

int DifferingPixels(const std::vector<GLubyte>& a, const std::vector<GLubyte>& b)
{
    int differing = 0;
    for (size_t pixel = 0; pixel + 2 < a.size(); pixel += 3) {
        if (a[pixel] != b[pixel] || a[pixel + 1] != b[pixel + 1] || a[pixel + 2] != b[pixel + 2]) {
            ++differing;
        }
    }
    return differing;
}

const struct Camera {
    const char* name;
    int mode;
    GLenum polygonMode; // outlines hide nothing behind them
} Cameras[] = {
    {"above the paddle", 0, GL_FILL},
    {"behind the field", 1, GL_FILL},
    {"above the paddle in outlines", 0, GL_LINE},
};

TEST_F(HiddenPixelsTest, FrameIsTheSameToThePixelWithFewerPixelsShaded)
{
    // The pinned software driver counts them; a driver that cannot must not pass unnoticed.
    ASSERT_TRUE(GLEW_ARB_pipeline_statistics_query) << "the driver counts no shaded pixels";
    for (const Camera& camera : Cameras) {
        game.cameraMode = camera.mode;
        glPolygonMode(GL_FRONT_AND_BACK, camera.polygonMode);
        SetLevers(false);
        const std::vector<GLubyte> everything = DrawFrame();
        const GLuint64 shadedWithout = ShadedPixels();
        SetLevers(true);
        const std::vector<GLubyte> seen = DrawFrame();
        const GLuint64 shadedWith = ShadedPixels();

        EXPECT_EQ(DifferingPixels(everything, seen), 0) << camera.name;
        // Outlines shade a few pixels along each line, wherever they are cut.
        if (camera.polygonMode == GL_FILL) {
            EXPECT_LT(shadedWith, shadedWithout) << camera.name;
        }
    }
}

TEST_F(HiddenPixelsTest, DisplayListsDrawTheSameFrameToThePixel)
{
    MouseState launch;
    launch.leftButton = true;
    game.ProcessMouse(launch);
    ASSERT_TRUE(game.entities.Any(IsBall)) << "the sphere must be in the picture";
    for (const Camera& camera : Cameras) {
        game.cameraMode = camera.mode;
        glPolygonMode(GL_FRONT_AND_BACK, camera.polygonMode);
        DisplayList::compiled = false;
        const std::vector<GLubyte> sent = DrawFrame();
        const GLuint64 shadedSent = ShadedPixels();
        DisplayList::compiled = true;
        const std::vector<GLubyte> compiled = DrawFrame();
        const GLuint64 shadedCompiled = ShadedPixels();

        EXPECT_EQ(DifferingPixels(sent, compiled), 0) << camera.name;
        EXPECT_EQ(shadedCompiled, shadedSent) << camera.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << camera.name;
    }
}

TEST_F(HiddenPixelsTest, FrameLeavesScissorAndUnderWaterCutDisabled)
{
    for (const Camera& camera : Cameras) {
        game.cameraMode = camera.mode;
        glPolygonMode(GL_FRONT_AND_BACK, camera.polygonMode);
        DrawFrame();
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << camera.name;
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0)) << camera.name;
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1)) << camera.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << camera.name;
    }
}

} // namespace
