// The water: its two off-screen passes (what each texture holds, what state they
// leave), the surface grid, the shader's uniforms and the wave clock.

#include "Water.h"
#include "Entity.h"
#include "FixedState.h"
#include "GLContext.h"
#include "Game.h"
#include "ResourcesManager.h"
#include "ResourcesPath.h"
#include "ScratchFolder.h"
#include "StaticModel.h"
#include "ThrownTags.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Matrix = std::array<GLdouble, 16>;

constexpr int TextureSize = 512;     // pixels per side of the water's textures
constexpr double FieldOfView = 45.0; // degrees, as both programs set it

Matrix CurrentMatrix(GLenum which)
{
    Matrix matrix{};
    glGetDoublev(which, matrix.data());
    return matrix;
}

std::array<GLint, 4> CurrentViewport()
{
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

GLint CurrentInteger(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

void SetCamera(double width, double height, double eyeX, double eyeY, double eyeZ)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FieldOfView, width / height, 0.1, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
}

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// A flat, unlit, untextured quad of one colour. One-sided quads are culled like
// the scene's models; two-sided ones are drawn whichever way they face.
class Quad : public Entity {
public:
    Quad(std::array<Vector3, 4> corners, Colour colour, bool twoSided)
        : corners(corners), colour(colour), twoSided(twoSided)
    {
    }

    void Draw() override
    {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        if (twoSided) {
            glDisable(GL_CULL_FACE);
        }
        glColor3ub(colour.red, colour.green, colour.blue);
        glBegin(GL_QUADS);
        for (const Vector3& corner : corners) {
            glVertex3f(corner.x, corner.y, corner.z);
        }
        glEnd();
        glPopAttrib();
    }

private:
    std::array<Vector3, 4> corners;
    Colour colour;
    bool twoSided;
};

// A real Game, with nothing in its level until a test places something.
class WaterPassTest : public GLTest {
protected:
    WaterPassTest()
    {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
    }

    void Place(std::array<Vector3, 4> corners, Colour colour, bool twoSided)
    {
        game.entities.list.push_back(new Quad(corners, colour, twoSided));
    }

    Game game;
};

// The texture's pixels, rows from the bottom.
std::vector<GLubyte> ReadTexture(GLuint texture)
{
    std::vector<GLubyte> pixels(TextureSize * TextureSize * 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// The colour a texture holds where the current view shows the world point.
Colour TexelAt(const std::vector<GLubyte>& pixels, Vector3 point)
{
    const GLint viewport[] = {0, 0, TextureSize, TextureSize};
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    gluProject(point.x, point.y, point.z, CurrentMatrix(GL_MODELVIEW_MATRIX).data(),
               CurrentMatrix(GL_PROJECTION_MATRIX).data(), viewport, &x, &y, &z);
    const size_t offset = (static_cast<size_t>(y) * TextureSize + static_cast<size_t>(x)) * 3;
    return {pixels.at(offset), pixels.at(offset + 1), pixels.at(offset + 2)};
}

bool IsRed(Colour c)
{
    return c.red > 200 && c.green < 60 && c.blue < 60;
}

bool IsGreen(Colour c)
{
    return c.green > 200 && c.red < 60 && c.blue < 60;
}

bool IsBlue(Colour c)
{
    return c.blue > 200 && c.red < 60 && c.green < 60;
}

TEST_F(WaterPassTest, ReflectionMirrorsWhatIsAboveAndRefractionKeepsWhatIsBelow)
{
    // An upright panel facing the camera, red above the water and green below it,
    // and a flat blue patch lying in the water plane itself.
    Place({{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}}}, {255, 0, 0}, false);
    Place({{{-1, 0, -1}, {1, 0, -1}, {1, 0, 0}, {-1, 0, 0}}}, {0, 255, 0}, false);
    Place({{{1.2f, -2, 0}, {1.8f, -2, 0}, {1.8f, -1, 0}, {1.2f, -1, 0}}}, {0, 0, 255}, true);
    SetCamera(TextureSize, TextureSize, 0.0, -6.0, 1.5);

    game.water.RenderPasses();
    const std::vector<GLubyte> reflection = ReadTexture(game.water.reflectionTexture);
    const std::vector<GLubyte> refraction = ReadTexture(game.water.refractionTexture);

    // Where the view shows the panel's lower half, the reflection shows its upper
    // half mirrored, with its front (culled the other way round) towards the camera.
    const Vector3 belowWater{0.0f, 0.0f, -0.5f};
    EXPECT_TRUE(IsRed(TexelAt(reflection, belowWater)));
    EXPECT_TRUE(IsGreen(TexelAt(refraction, belowWater)));
    // Each pass drops the other half of the panel.
    const Vector3 aboveWater{0.0f, 0.0f, 0.5f};
    EXPECT_FALSE(IsGreen(TexelAt(reflection, aboveWater)));
    EXPECT_FALSE(IsRed(TexelAt(reflection, aboveWater)));
    EXPECT_FALSE(IsRed(TexelAt(refraction, aboveWater)));
    // Geometry exactly in the plane passes both clip planes.
    const Vector3 inPlane{1.5f, -1.5f, 0.0f};
    EXPECT_TRUE(IsBlue(TexelAt(reflection, inPlane)));
    EXPECT_TRUE(IsBlue(TexelAt(refraction, inPlane)));
}

// Fills a water image with one colour, as a mark that a pass that draws it would paint over.
void Mark(FramebufferObject& target, Colour colour)
{
    target.Bind();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, TextureSize, TextureSize);
    glClearColor(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    FramebufferObject::Unbind();
}

const Colour Magenta{255, 0, 255};

bool IsMagenta(Colour c)
{
    return c.red > 200 && c.blue > 200 && c.green < 60;
}

TEST_F(WaterPassTest, WithoutRefractionOnlyTheReflectionIsDrawn)
{
    Place({{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}}}, {255, 0, 0}, false);
    Place({{{-1, 0, -1}, {1, 0, -1}, {1, 0, 0}, {-1, 0, 0}}}, {0, 255, 0}, false);
    SetCamera(TextureSize, TextureSize, 0.0, -6.0, 1.5);
    game.water.SetRefraction(false);
    Mark(game.water.reflectionTarget, Magenta);
    Mark(game.water.refractionTarget, Magenta);

    game.water.RenderPasses();

    const Vector3 belowWater{0.0f, 0.0f, -0.5f};
    EXPECT_TRUE(IsRed(TexelAt(ReadTexture(game.water.reflectionTexture), belowWater)));
    EXPECT_TRUE(IsMagenta(TexelAt(ReadTexture(game.water.refractionTexture), belowWater)));
    EXPECT_EQ(CurrentInteger(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WaterPassTest, PassesRunEveryIntervalAndAfterEveryChangeThatEmptiesTheImages)
{
    Place({{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}}}, {255, 0, 0}, false);
    SetCamera(TextureSize, TextureSize, 0.0, -6.0, 1.5);
    const Vector3 belowWater{0.0f, 0.0f, -0.5f};
    enum Between { Nothing, Redraw, NewSize };
    const struct {
        int passInterval; // frames
        Between before;   // what happens before each frame's passes
        std::vector<bool> drawn;
    } cases[] = {
        {1, Nothing, {true, true, true, true}},
        {2, Nothing, {true, false, true, false}},
        {2, Redraw, {true, true, true, true}},
        {2, NewSize, {true, true, true, true}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << "every " << row.passInterval << " frames, " << row.before);
        game.water.passInterval = row.passInterval;
        game.water.RedrawPasses();
        for (size_t frame = 0; frame < row.drawn.size(); ++frame) {
            Mark(game.water.reflectionTarget, Magenta);
            if (row.before == Redraw) {
                game.water.RedrawPasses();
            } else if (row.before == NewSize) {
                // There and back: new storage, of the size the test reads.
                game.water.SetImageSize(256);
                game.water.SetImageSize(TextureSize);
                Mark(game.water.reflectionTarget, Magenta);
            }
            game.water.RenderPasses();
            const Colour shown = TexelAt(ReadTexture(game.water.reflectionTexture), belowWater);
            EXPECT_EQ(IsRed(shown), row.drawn[frame]) << "frame " << frame;
            EXPECT_EQ(IsMagenta(shown), !row.drawn[frame]) << "frame " << frame;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WaterPassTest, PassesLeaveTheWindowStateAsTheyFoundIt)
{
    game.Init();
    glViewport(3, 5, 50, 40);
    SetCamera(50, 40, 4.0, -20.0, 9.0);
    glMatrixMode(GL_MODELVIEW);
    const Matrix modelView = CurrentMatrix(GL_MODELVIEW_MATRIX);
    const Matrix projection = CurrentMatrix(GL_PROJECTION_MATRIX);

    game.water.RenderPasses();

    EXPECT_EQ(CurrentInteger(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(CurrentViewport(), (std::array<GLint, 4>{3, 5, 50, 40}));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(CurrentInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(CurrentInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(CurrentMatrix(GL_MODELVIEW_MATRIX), modelView);
    EXPECT_EQ(CurrentMatrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A frame of the real game as the player sees it, camera above the paddle, in a
// window of the configured size.
class WaterFrameTest : public ::testing::Test {
protected:
    static constexpr int Width = 1024; // pixels
    static constexpr int Height = 768; // pixels

    WaterFrameTest()
    {
        SetUpProjection(Width, Height);
        SetUpFixedState();
        game.Init();
    }

    // Draws a frame and reads back its lowest rows, the bottom row first.
    std::vector<GLubyte> DrawFrameAndReadBottomRows(int rows)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game.Draw();
        std::vector<GLubyte> pixels(static_cast<size_t>(Width) * rows * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, rows, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    GLContext context{Width, Height};
    Game game;
};

// The waves shift where the surface looks into the two images; at the window's
// lower edge they shift it past the images' edge, where a lookup would blend in
// the textures' black border and draw a dark wavy seam a few pixels high.
TEST_F(WaterFrameTest, BottomRowsAreNoDarkerThanTheWaterAboveThem)
{
    constexpr int ReferenceRow = 11; // above the seam; the rows below it are checked
    constexpr int MuchDarker = 40;   // mean of red, green and blue, out of 255
    constexpr int Frames = 3;        // the seam moves with the waves
    for (int frame = 0; frame < Frames; ++frame) {
        const std::vector<GLubyte> pixels = DrawFrameAndReadBottomRows(ReferenceRow + 1);
        auto brightness = [&](int x, int y) {
            const GLubyte* pixel = &pixels[(static_cast<size_t>(y) * Width + x) * 3];
            return (pixel[0] + pixel[1] + pixel[2]) / 3;
        };
        int darkPixels = 0;
        for (int x = 0; x < Width; ++x) {
            for (int y = 0; y < ReferenceRow; ++y) {
                if (brightness(x, y) < brightness(x, ReferenceRow) - MuchDarker) {
                    ++darkPixels;
                }
            }
        }
        EXPECT_EQ(darkPixels, 0) << "frame " << frame;
        game.Update(0.25f);
    }
}

// The water alone, built from the Resources/ of the working directory; without a
// game it can draw its surface but not run its passes.
class WaterSurfaceTest : public GLTest {};

// What the surface produces under the current matrices, in window coordinates,
// collected in feedback mode: the polygons (the driver may split each quad into
// triangles), the area they cover and their bounding box.
struct SurfaceFeedback {
    int polygons = 0;
    double area = 0.0;
    GLfloat minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

SurfaceFeedback DrawSurfaceInFeedbackMode(Water& water)
{
    constexpr int Quads = 100 * 100;
    constexpr int FloatsPerTriangle = 2 + 3 * 3; // token, count, three x-y-z corners
    std::vector<GLfloat> buffer(Quads * 2 * FloatsPerTriangle);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    water.DrawSurface();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";

    SurfaceFeedback result;
    for (GLint i = 0; i < used;) {
        EXPECT_EQ(buffer[i], static_cast<GLfloat>(GL_POLYGON_TOKEN));
        const int count = static_cast<int>(buffer[i + 1]);
        const GLfloat* corner = &buffer[i + 2];
        double twiceArea = 0.0; // counter-clockwise positive
        for (int k = 0; k < count; ++k) {
            const GLfloat* next = &buffer[i + 2 + ((k + 1) % count) * 3];
            twiceArea += static_cast<double>(corner[0]) * next[1] - static_cast<double>(next[0]) * corner[1];
            result.minX = std::min(result.minX, corner[0]);
            result.maxX = std::max(result.maxX, corner[0]);
            result.minY = std::min(result.minY, corner[1]);
            result.maxY = std::max(result.maxY, corner[1]);
            corner = next;
        }
        result.area += twiceArea / 2.0;
        ++result.polygons;
        i += 2 + count * 3;
    }
    return result;
}

// One window unit per world unit, the world origin at (50, 50), looking down the z axis.
constexpr double HalfExtent = 50.0; // world units
// The grid's rectangle in world units.
constexpr float GridMinX = -21.0f, GridMaxX = 22.0f, GridMinY = -21.0f, GridMaxY = 29.0f;

void LookStraightDown()
{
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-HalfExtent, HalfExtent, -HalfExtent, HalfExtent, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

// The height of the highest of the triangles over (x, y); far below everything if none is.
float HighestGroundAt(const std::vector<std::array<Vector3, 3>>& triangles, float x, float y)
{
    float highest = -1e9f;
    for (const auto& [a, b, c] : triangles) {
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0.0f) {
            continue;
        }
        const float u = ((b.x - x) * (c.y - y) - (b.y - y) * (c.x - x)) / area;
        const float v = ((c.x - x) * (a.y - y) - (c.y - y) * (a.x - x)) / area;
        const float w = 1.0f - u - v;
        // Points on a shared edge belong to both triangles, whatever the rounding.
        constexpr float OnTheEdge = -1e-4f;
        if (u >= OnTheEdge && v >= OnTheEdge && w >= OnTheEdge) {
            highest = std::max(highest, u * a.z + v * b.z + w * c.z);
        }
    }
    return highest;
}

// The real shader draws the lagoon only; wherever it leaves the surface out, the
// ground must stand above the water plane and hide it. Seen from straight above,
// the highest ground at each point of the grid outside the drawn surface is
// above z = 0.
TEST_F(WaterSurfaceTest, SurfaceIsLeftOutOnlyWhereTheGroundHidesIt)
{
    Water water(nullptr);
    LookStraightDown();
    const SurfaceFeedback drawn = DrawSurfaceInFeedbackMode(water);
    const float drawnMinX = drawn.minX - HalfExtent, drawnMaxX = drawn.maxX - HalfExtent;
    const float drawnMinY = drawn.minY - HalfExtent, drawnMaxY = drawn.maxY - HalfExtent;
    // Still all of the lagoon, where the field lies.
    EXPECT_LT(drawnMinX, -10.0f);
    EXPECT_GT(drawnMaxX, 10.0f);
    EXPECT_LT(drawnMinY, -18.0f);
    EXPECT_GT(drawnMaxY, 12.0f);

    const StaticModel& terrain = *resourcesManager.GetModel(ResourcesPath + "Oasis/terrain.obj");
    std::vector<std::array<Vector3, 3>> triangles;
    for (size_t corner = 0; corner + 2 < terrain.positions.size() / 3; corner += 3) {
        std::array<Vector3, 3> triangle;
        for (size_t k = 0; k < 3; ++k) {
            const float* p = &terrain.positions[3 * (corner + k)];
            triangle[k] = Vector3{p[0], p[1], p[2]};
        }
        // Only ground that may lie over the grid's rectangle outside the drawn surface.
        const auto [lowX, highX] = std::minmax({triangle[0].x, triangle[1].x, triangle[2].x});
        const auto [lowY, highY] = std::minmax({triangle[0].y, triangle[1].y, triangle[2].y});
        const bool overGrid = highX >= GridMinX && lowX <= GridMaxX && highY >= GridMinY && lowY <= GridMaxY;
        const bool underSurface = lowX > drawnMinX && highX < drawnMaxX && lowY > drawnMinY && highY < drawnMaxY;
        if (overGrid && !underSurface) {
            triangles.push_back(triangle);
        }
    }
    constexpr float Step = 0.25f; // world units between the points looked at
    int pointsLeftOut = 0;
    for (float x = GridMinX; x <= GridMaxX; x += Step) {
        for (float y = GridMinY; y <= GridMaxY; y += Step) {
            if (x > drawnMinX && x < drawnMaxX && y > drawnMinY && y < drawnMaxY) {
                continue;
            }
            ++pointsLeftOut;
            const float ground = HighestGroundAt(triangles, x, y);
            EXPECT_GT(ground, 0.0f) << "water left out over ground below it at " << x << ", " << y;
        }
    }
    EXPECT_GT(pointsLeftOut, 0) << "the whole grid is drawn";
}

TEST_F(WaterSurfaceTest, WaveTimeWrapsOnceItPassesItsPeriod)
{
    struct Case {
        float start;
        float seconds;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.02f, 0.02f},
        {6283.0f, 0.5f, 0.31982421875f},
        {6283.18017578125f, 0.0f, 6283.18017578125f}, // at the period, not past it
        {6283.18017578125f, 0.001f, 0.0009765625f},
    };
    Water water(nullptr);
    for (const Case& c : cases) {
        water.waveTime = c.start;
        water.Update(c.seconds);
        EXPECT_EQ(water.waveTime, c.expected) << "from " << c.start << " by " << c.seconds;
    }
}

// The mix of the two images: with one filled red and the other green, the
// surface looks mostly like the refraction from above and like the reflection
// at a grazing angle.
TEST_F(WaterSurfaceTest, ReflectionDominatesAtGrazingAnglesAndRefractionFromAbove)
{
    Water water(nullptr);
    water.reflectionTarget.Bind();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    water.refractionTarget.Bind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    FramebufferObject::Unbind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glViewport(0, 0, 64, 64);

    auto centrePixel = [&](double eyeY, double eyeZ) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SetCamera(64, 64, 0.0, eyeY, eyeZ);
        water.DrawSurface();
        GLubyte pixel[3] = {};
        glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        return Colour{pixel[0], pixel[1], pixel[2]};
    };
    const Colour fromAbove = centrePixel(-0.5, 10.0);
    EXPECT_GT(fromAbove.green, 2 * fromAbove.red);
    const Colour grazing = centrePixel(-20.0, 1.0);
    EXPECT_GT(grazing.red, 2 * grazing.green);
}

// Scratch Resources/ with water shaders of the test's choice.
class WaterShaderFileTest : public GLTest {
protected:
    static constexpr const char* BothSamplers =
        "uniform sampler2D ReflectionTex;\n"
        "uniform sampler2D RefractionTex;\n"
        "void main() { gl_FragColor = texture2D(ReflectionTex, vec2(0.5)) + texture2D(RefractionTex, vec2(0.5)); }\n";

    static void WriteShaders(const std::string& fragmentSource)
    {
        ScratchFolder::Write("Resources/Water.vert", "void main() { gl_Position = ftransform(); }\n");
        ScratchFolder::Write("Resources/Water.frag", fragmentSource);
        ScratchFolder::Write("Resources/SeeThroughWater.frag",
                             "uniform sampler2D ReflectionTex;\n"
                             "void main() { gl_FragColor = texture2D(ReflectionTex, vec2(0.5)); }\n");
    }

    ScratchFolder scratch;
};

// The grid as it is sent, whatever the real shader makes of it.
TEST_F(WaterShaderFileTest, GridCoversItsRectangleFacingUp)
{
    WriteShaders(BothSamplers);
    Water water(nullptr);
    LookStraightDown();

    const SurfaceFeedback fromAbove = DrawSurfaceInFeedbackMode(water);
    constexpr double Tolerance = 1e-3; // world units
    EXPECT_NEAR(fromAbove.minX - HalfExtent, GridMinX, Tolerance);
    EXPECT_NEAR(fromAbove.maxX - HalfExtent, GridMaxX, Tolerance);
    EXPECT_NEAR(fromAbove.minY - HalfExtent, GridMinY, Tolerance);
    EXPECT_NEAR(fromAbove.maxY - HalfExtent, GridMaxY, Tolerance);
    // Without gaps or overlaps: 43 x 50 square units, all of it facing up.
    EXPECT_NEAR(fromAbove.area, 43.0 * 50.0, 0.01);

    // Turned over, every polygon shows its back and is culled.
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(DrawSurfaceInFeedbackMode(water).polygons, 0);
}

TEST_F(WaterShaderFileTest, ProgramWithoutWaveTimeDraws)
{
    WriteShaders(BothSamplers);
    Water water(nullptr);
    const ThrownTags tags = CatchTags([&] { water.DrawSurface(); });
    EXPECT_FALSE(tags.thrown) << tags.message;
    EXPECT_EQ(CurrentInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(WaterShaderFileTest, ProgramWithoutRefractionFailsEveryFrameAndLeavesNoProgramCurrent)
{
    WriteShaders("uniform sampler2D ReflectionTex;\n"
                 "uniform float u_WaveTime;\n"
                 "void main() { gl_FragColor = texture2D(ReflectionTex, vec2(0.5)) * u_WaveTime; }\n");
    Water water(nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        const ThrownTags tags = CatchTags([&] { water.DrawSurface(); });
        EXPECT_TRUE(tags.isException);
        EXPECT_EQ(tags.message, "Uniform variable not found: RefractionTex");
        EXPECT_EQ(CurrentInteger(GL_CURRENT_PROGRAM), 0);
    }
}

TEST_F(WaterShaderFileTest, MissingShaderFileFailsConstructionAndReleasesTheTargets)
{
    // The names the failed water takes start at the first free one, or right after it.
    GLuint firstTexture = 0, firstRenderbuffer = 0;
    glGenTextures(1, &firstTexture);
    glDeleteTextures(1, &firstTexture);
    glGenRenderbuffers(1, &firstRenderbuffer);
    glDeleteRenderbuffers(1, &firstRenderbuffer);

    const ThrownTags tags = CatchTags([] { Water water(nullptr); });
    EXPECT_EQ(tags.message, "VertexShader File couldn't be loaded! - ");
    EXPECT_EQ(tags.file, "Resources/Water.vert");

    constexpr GLuint NamesToCheck = 4;
    for (GLuint offset = 0; offset < NamesToCheck; ++offset) {
        EXPECT_FALSE(glIsTexture(firstTexture + offset)) << "texture " << firstTexture + offset;
        EXPECT_FALSE(glIsRenderbuffer(firstRenderbuffer + offset)) << "renderbuffer " << firstRenderbuffer + offset;
    }
}

} // namespace
