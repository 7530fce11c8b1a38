// The detail settings on a real frame of the game: the water's image size and the
// render scale, which draws the 3D frame into a smaller image and scales it up to
// the window. At the defaults the frame is the one drawn without them to the
// pixel; every scale below 100 draws into colour and depth renderbuffers of its
// share of the window; every other choice draws the same scene, water and
// reflection included, over the whole window without OpenGL errors; so does each
// saving of the lower details (the water without its refraction pass, its images
// on alternate frames, the scenery with fewer polygons), keeping the oasis
// mirrored in the lagoon; the full scenery, loaded again, draws the frame it drew
// before to the pixel; and changing
// the detail again and again keeps no OpenGL object that one change does not keep.

#include "ScaledFrame.h"
#include "FixedState.h"
#include "GLContext.h"
#include "Game.h"
#include "LiveGLObjects.h"
#include "WindowPixels.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int Width = 400;  // pixels, not square, so the scaled image is stretched as in a window
constexpr int Height = 300; // pixels

struct Detail {
    int waterImageSize; // texels a side
    int renderScale;    // percent
};

class ScaledFrameTest : public ::testing::Test {
protected:
    ScaledFrameTest()
    {
        SetUpProjection(Width, Height);
        SetUpFixedState();
        game.Init();
        for (int tick = 0; tick < 10; ++tick) {
            game.Update(0.02f);
        }
    }

    void Choose(Detail detail)
    {
        game.water.SetImageSize(detail.waterImageSize);
        scaledFrame.Resize(Width, Height, detail.renderScale);
    }

    // The window cleared to black, then one frame as the standalone program draws
    // it; returns the window's pixels.
    std::vector<GLubyte> DrawFrame()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SetUpFixedState();
        scaledFrame.Begin();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.Draw();
        scaledFrame.End();
        return ReadWindowPixels(Width, Height);
    }

    // The window's own pixels drawn without any scaled frame, as before the settings.
    std::vector<GLubyte> DrawPlainFrame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.Draw();
        return ReadWindowPixels(Width, Height);
    }

    GLContext context{Width, Height};
    Game game;
    ScaledFrame scaledFrame;
};

// Mean difference per colour channel, out of 255.
double MeanDifference(const std::vector<GLubyte>& a, const std::vector<GLubyte>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    return sum / static_cast<double>(a.size());
}

bool IsBlack(const GLubyte* pixel)
{
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
}

// Pixels of the window's outermost rows and columns still black from the clear before the frame.
int BlackEdgePixels(const std::vector<GLubyte>& pixels)
{
    int black = 0;
    for (int x = 0; x < Width; ++x) {
        black += IsBlack(&pixels[static_cast<size_t>(x) * 3]);
        black += IsBlack(&pixels[(static_cast<size_t>(Height - 1) * Width + x) * 3]);
    }
    for (int y = 0; y < Height; ++y) {
        black += IsBlack(&pixels[static_cast<size_t>(y) * Width * 3]);
        black += IsBlack(&pixels[(static_cast<size_t>(y) * Width + Width - 1) * 3]);
    }
    return black;
}

// The water's pixels seen from the camera above the paddle: the lagoon in the
// lower middle of the window, which mirrors the trees and the sky.
double MeanWaterBrightness(const std::vector<GLubyte>& pixels)
{
    double sum = 0.0;
    int count = 0;
    for (int y = Height / 10; y < Height / 3; ++y) {
        for (int x = Width / 3; x < 2 * Width / 3; ++x) {
            const GLubyte* pixel = &pixels[(static_cast<size_t>(y) * Width + x) * 3];
            sum += pixel[0] + pixel[1] + pixel[2];
            ++count;
        }
    }
    return sum / (3.0 * count);
}

TEST_F(ScaledFrameTest, DefaultsDrawTheFrameOfTheWindowItselfToThePixel)
{
    const std::vector<GLubyte> plain = DrawPlainFrame();
    Choose({512, 100});
    const std::vector<GLubyte> detailed = DrawFrame();
    EXPECT_EQ(MeanDifference(plain, detailed), 0.0);
    EXPECT_EQ(scaledFrame.DrawnWidth(), Width);
    EXPECT_EQ(scaledFrame.DrawnHeight(), Height);
}

// Mean difference per colour channel over the lagoon (see MeanWaterBrightness).
double WaterDifference(const std::vector<GLubyte>& a, const std::vector<GLubyte>& b)
{
    double sum = 0.0;
    int count = 0;
    for (int y = Height / 10; y < Height / 3; ++y) {
        for (int x = Width / 3; x < 2 * Width / 3; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                const size_t i = (static_cast<size_t>(y) * Width + x) * 3 + channel;
                sum += std::abs(a[i] - b[i]);
                ++count;
            }
        }
    }
    return sum / count;
}

TEST_F(ScaledFrameTest, EachSavingKeepsTheOasisMirroredInTheLagoon)
{
    Choose({512, 100});
    const std::vector<GLubyte> full = DrawFrame();
    // The same frame over a reflection image left black: what a lost reflection
    // looks like. Passes every second frame leave the mark of the second one.
    game.water.passInterval = 2;
    DrawFrame();
    const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
    game.water.reflectionTarget.Bind();
    glClearBufferfv(GL_COLOR, 0, black);
    FramebufferObject::Unbind();
    const std::vector<GLubyte> unmirrored = DrawFrame();
    ASSERT_GT(WaterDifference(full, unmirrored), 20.0);

    const struct {
        const char* name;
        Detail detail;
        bool refraction;
        int passInterval; // frames
        bool detailedScenery;
    } savings[] = {
        {"no refraction", {512, 100}, false, 1, true},
        {"every second frame", {512, 100}, true, 2, true},
        {"low-polygon scenery", {512, 100}, true, 1, false},
        {"Medium", {256, 80}, true, 2, true},
        {"Low", {256, 60}, true, 2, false},
        {"Low without refraction", {256, 60}, false, 2, false},
    };
    for (const auto& saving : savings) {
        SCOPED_TRACE(saving.name);
        Choose(saving.detail);
        game.water.SetRefraction(saving.refraction);
        game.SetDetailedScenery(saving.detailedScenery);
        game.water.passInterval = saving.passInterval;
        game.water.RedrawPasses();
        // The frame that draws the passes and the one that shows them again.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            const std::vector<GLubyte> drawn = DrawFrame();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_EQ(BlackEdgePixels(drawn), 0);
            EXPECT_LT(MeanDifference(full, drawn), 12.0);
            EXPECT_LT(WaterDifference(full, drawn), WaterDifference(unmirrored, drawn) / 2.0);
        }
    }
}

TEST_F(ScaledFrameTest, TheFullSceneryLoadedAgainDrawsTheFrameItDrewBefore)
{
    Choose({512, 100});
    const std::vector<GLubyte> full = DrawFrame();
    game.SetDetailedScenery(false);
    const std::vector<GLubyte> low = DrawFrame();
    // The same oasis, but not the same models.
    EXPECT_GT(MeanDifference(full, low), 0.0);
    EXPECT_LT(MeanDifference(full, low), 12.0);
    game.SetDetailedScenery(true);
    EXPECT_EQ(MeanDifference(full, DrawFrame()), 0.0);
}

TEST_F(ScaledFrameTest, EveryChoiceDrawsTheSceneWithItsWaterOverTheWholeWindow)
{
    Choose({512, 100});
    const std::vector<GLubyte> full = DrawFrame();
    const double fullWater = MeanWaterBrightness(full);

    const Detail choices[] = {{256, 100}, {128, 100}, {512, 80}, {256, 80}, {256, 60}, {128, 50}, {128, 25}};
    for (const Detail detail : choices) {
        SCOPED_TRACE(::testing::Message() << detail.waterImageSize << " texels, " << detail.renderScale << "%");
        Choose(detail);
        const std::vector<GLubyte> frame = DrawFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(BlackEdgePixels(frame), 0);
        // Softer, but the same scene: a lost reflection or a scene drawn past the
        // scaled image darkens or changes whole regions.
        EXPECT_LT(MeanDifference(full, frame), 12.0);
        EXPECT_NEAR(MeanWaterBrightness(frame), fullWater, 8.0);
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0) << "the window is bound again for the overlay";
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], Width);
        EXPECT_EQ(viewport[3], Height);
    }
}

// The size of the renderbuffer attached to the bound framebuffer at attachment, or
// (0, 0) when none is.
std::pair<GLint, GLint> AttachedRenderbufferSize(GLenum attachment)
{
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_RENDERBUFFER) {
        return {0, 0};
    }
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
    GLint width = 0;
    GLint height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    return {width, height};
}

TEST_F(ScaledFrameTest, EachScaleDrawsIntoColourAndDepthRenderbuffersOfItsShareOfTheWindow)
{
    const struct {
        int renderScale; // percent
        int width;       // pixels
        int height;
    } cases[] = {{80, 320, 240}, {60, 240, 180}, {50, 200, 150}, {25, 100, 75}, {100, Width, Height}};
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.renderScale << "%");
        Choose({256, test.renderScale});
        EXPECT_EQ(scaledFrame.DrawnWidth(), test.width);
        EXPECT_EQ(scaledFrame.DrawnHeight(), test.height);
        scaledFrame.Begin();
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], test.width);
        EXPECT_EQ(viewport[3], test.height);
        if (test.renderScale < 100) {
            EXPECT_NE(bound, 0) << "drawn into the window";
            const std::pair<GLint, GLint> size{test.width, test.height};
            EXPECT_EQ(AttachedRenderbufferSize(GL_COLOR_ATTACHMENT0), size);
            EXPECT_EQ(AttachedRenderbufferSize(GL_DEPTH_ATTACHMENT), size);
        } else {
            EXPECT_EQ(bound, 0) << "the full scale draws straight into the window";
        }
        scaledFrame.End();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ScaledFrameTest, HundredChangesKeepTheObjectsOfOne)
{
    const Detail choices[] = {{512, 100}, {256, 80}, {256, 60}};
    Choose(choices[1]);
    DrawFrame();
    const LiveGLObjects afterOne = LiveGLObjects::Count();
    for (int change = 0; change < 100; ++change) {
        Choose(choices[change % 3]);
        DrawFrame();
    }
    Choose(choices[1]);
    DrawFrame();
    const LiveGLObjects afterHundred = LiveGLObjects::Count();
    EXPECT_EQ(afterHundred.textures, afterOne.textures);
    EXPECT_EQ(afterHundred.renderbuffers, afterOne.renderbuffers);
    EXPECT_EQ(afterHundred.framebuffers, afterOne.framebuffers);
    EXPECT_GT(afterOne.renderbuffers, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
