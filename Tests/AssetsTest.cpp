// The generated assets in Resources/, loaded the way the game loads them: every
// model through the resource cache, every texture as an OpenGL texture, the ball
// shaders through `Shader`. Besides loading, they must keep the promises the game
// relies on: the frame budget, the sky seen from inside, the lagoon under the
// water plane, block and paddle boxes that balls and coins run into, and the
// lower detail's scenery: the same oasis, shores included, of far fewer triangles.

#include "GLContext.h"
#include "Geometry.h"
#include "ResourcesManager.h"
#include "ResourcesPath.h"
#include "Shader.h"
#include "StaticModel.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const Scenery[] = {"SkySphere/SkySphere.obj", "Oasis/terrain.obj", "Oasis/trees.obj"};
const char* const Blocks[] = {"Block/Block.obj", "ExplosionBlock/Dynamite.obj", "ExtraBlock/Barrel.obj",
                              "LauncherBlock/LauncherBlock.obj"};
const char* const Models[] = {"SkySphere/SkySphere.obj",         "Oasis/terrain.obj",   "Oasis/trees.obj",
                              "Oasis/terrain-low.obj",           "Oasis/trees-low.obj", "Block/Block.obj",
                              "ExplosionBlock/Dynamite.obj",     "Extra01/Extra.obj",   "ExtraBlock/Barrel.obj",
                              "LauncherBlock/LauncherBlock.obj", "Paddle/Paddle.obj"};
const char* const Terrains[] = {"Oasis/terrain.obj", "Oasis/terrain-low.obj"};
const char* const Sprites[] = {"Particles/Rauch.png", "Particles/Sparkle.png", "Particles/Fire.png"};

// Every frame draws the scenery three times (two water passes and the view).
constexpr size_t SceneryTriangleBudget = 30000;
constexpr GLint LargestTexture = 1024; // texels on a side
// The game scales the unit sky sphere by this and projects with this far plane.
constexpr float SkyScale = 150.0f;
constexpr float FarPlane = 500.0f;
// Half the edge of a ball's box, and of a coin's box once the game has replaced it.
constexpr float BallHalfSize = 0.2f;
constexpr float CoinHalfSize = 0.1f;
// The paddle launches a ball this far above its own position (along y).
constexpr float LaunchDistance = 1.0f;
// The water plane's reach; outside it nothing of the ground may lie below z = 0.
constexpr float WaterMinX = -21.0f;
constexpr float WaterMaxX = 22.0f;
constexpr float WaterMinY = -21.0f;
constexpr float WaterMaxY = 29.0f;

struct Vec {
    float x, y, z;
};

Vec Sub(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec CrossOf(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float DotOf(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec Corner(const std::vector<float>& values, size_t corner)
{
    return {values[3 * corner], values[3 * corner + 1], values[3 * corner + 2]};
}

size_t Triangles(const StaticModel& model)
{
    return model.positions.size() / 9;
}

StaticModel& ModelAt(const std::string& path)
{
    return *resourcesManager.GetModel(ResourcesPath + path);
}

GLint TextureLevel0(GLuint texture, GLenum parameter)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

bool PowerOfTwo(GLint n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Whether the z range [low, high] meets the z range of a box.
bool MeetsInZ(const CollisionModel& box, float low, float high)
{
    return box.minZ <= high && box.maxZ >= low;
}

void CheckLagoonAndShores(const StaticModel& terrain)
{
    size_t underField = 0;
    size_t shore = 0;
    for (size_t entry = 0; entry + 1 < terrain.subMeshes.size(); ++entry) {
        // Boulders may reach under the water anywhere along the shore, and the
        // shore's underlay lies under it; the ground itself must rise there.
        const std::string& texture = terrain.subMeshes[entry].material.texturePath;
        const bool ground = texture.find("rock") == std::string::npos && texture.find("underlay") == std::string::npos;
        const size_t first = 3 * static_cast<size_t>(terrain.subMeshes[entry].firstFace);
        const size_t end = 3 * static_cast<size_t>(terrain.subMeshes[entry + 1].firstFace);
        for (size_t corner = first; corner < end; ++corner) {
            const Vec p = Corner(terrain.positions, corner);
            EXPECT_LT(std::sqrt(p.x * p.x + p.y * p.y), SkyScale) << "ground beyond the sky dome";
            const bool outsideWater = p.x < WaterMinX || p.x > WaterMaxX || p.y < WaterMinY || p.y > WaterMaxY;
            if (outsideWater) {
                EXPECT_GT(p.z, 0.0f) << "a hole in the ground at " << p.x << ", " << p.y;
            }
            if (std::fabs(p.x) < 9.0f && p.y > -4.0f && p.y < 11.0f) {
                EXPECT_LT(p.z, 0.0f) << "something above the water in the field at " << p.x << ", " << p.y;
                ++underField;
            }
            // A world unit beyond the walls, where the coarser grid of the
            // lower detail has its first line past the shore.
            const bool besideSideWall = std::fabs(p.x) > 10.4f && std::fabs(p.x) < 11.1f && p.y > -4.0f && p.y < 11.0f;
            const bool behindFarWall = p.y > 12.4f && p.y < 13.1f && std::fabs(p.x) < 9.0f;
            if (ground && (besideSideWall || behindFarWall)) {
                EXPECT_GT(p.z, 0.0f) << "no shore at " << p.x << ", " << p.y;
                ++shore;
            }
        }
    }
    EXPECT_GT(underField, 0u);
    EXPECT_GT(shore, 0u);
}

// The refraction image keeps only what lies under the water. Along the shore
// the waves make the water sample it a little beyond the waterline, where the
// beach has been clipped away: the underlay must be there, under the water.
void CheckShoreUnderlay(const StaticModel& terrain)
{
    std::vector<std::array<Vec, 3>> underlay;
    for (size_t entry = 0; entry + 1 < terrain.subMeshes.size(); ++entry) {
        if (terrain.subMeshes[entry].material.texturePath.find("underlay") == std::string::npos) {
            continue;
        }
        for (size_t t = static_cast<size_t>(terrain.subMeshes[entry].firstFace);
             t < static_cast<size_t>(terrain.subMeshes[entry + 1].firstFace); ++t) {
            underlay.push_back({Corner(terrain.positions, 3 * t), Corner(terrain.positions, 3 * t + 1),
                                Corner(terrain.positions, 3 * t + 2)});
            for (const Vec& corner : underlay.back()) {
                EXPECT_LT(corner.z, 0.0f) << "underlay above the water at " << corner.x << ", " << corner.y;
            }
        }
    }
    // Half a world unit beyond the side and far shores, which stand at the walls.
    const auto covered = [&underlay](float x, float y) {
        for (const auto& [a, b, c] : underlay) {
            const float ab = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            const float bc = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
            const float ca = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
            if ((ab >= 0.0f && bc >= 0.0f && ca >= 0.0f) || (ab <= 0.0f && bc <= 0.0f && ca <= 0.0f)) {
                return true;
            }
        }
        return false;
    };
    for (float along = -9.0f; along <= 9.0f; along += 0.5f) {
        EXPECT_TRUE(covered(-10.5f, along)) << "left shore at y = " << along;
        EXPECT_TRUE(covered(10.5f, along)) << "right shore at y = " << along;
        EXPECT_TRUE(covered(along, 12.5f)) << "far shore at x = " << along;
    }
}

class AssetsTest : public GLTest {};

} // namespace

TEST_F(AssetsTest, EveryModelLoadsWithATexturePerMaterial)
{
    for (const char* path : Models) {
        SCOPED_TRACE(path);
        const StaticModel& model = ModelAt(path);
        ASSERT_GT(Triangles(model), 0u);
        EXPECT_EQ(model.normals.size(), model.positions.size());
        EXPECT_EQ(model.texCoords.size() * 3, model.positions.size() * 2);
        ASSERT_GE(model.subMeshes.size(), 2u) << "nothing would be drawn";
        EXPECT_EQ(model.subMeshes.front().firstFace, 0) << "faces before the first material are never drawn";
        EXPECT_EQ(static_cast<size_t>(model.subMeshes.back().firstFace), Triangles(model));
        for (size_t i = 0; i + 1 < model.subMeshes.size(); ++i) {
            EXPECT_LT(model.subMeshes[i].firstFace, model.subMeshes[i + 1].firstFace) << "empty material " << i;
            EXPECT_NE(model.subMeshes[i].material.texture, 0u) << model.subMeshes[i].material.texturePath;
        }
    }
}

TEST_F(AssetsTest, FacesAreWoundCounterClockwiseTowardsTheirNormals)
{
    // With back faces culled, a face wound the wrong way disappears and its
    // normal lights it from behind.
    for (const char* path : Models) {
        SCOPED_TRACE(path);
        const StaticModel& model = ModelAt(path);
        size_t wrong = 0;
        for (size_t t = 0; t < Triangles(model); ++t) {
            const Vec a = Corner(model.positions, 3 * t);
            const Vec facing =
                CrossOf(Sub(Corner(model.positions, 3 * t + 1), a), Sub(Corner(model.positions, 3 * t + 2), a));
            if (DotOf(facing, facing) < 1e-14f) {
                continue;
            }
            for (size_t corner = 3 * t; corner < 3 * t + 3; ++corner) {
                wrong += DotOf(facing, Corner(model.normals, corner)) <= 0.0f ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(AssetsTest, SkySphereFacesInwardsAndFitsBeforeTheFarPlane)
{
    const StaticModel& sky = ModelAt("SkySphere/SkySphere.obj");
    for (size_t corner = 0; corner < sky.positions.size() / 3; ++corner) {
        const Vec p = Corner(sky.positions, corner);
        const float radius = std::sqrt(DotOf(p, p)) * SkyScale;
        EXPECT_LT(radius, FarPlane * 0.9f);
        EXPECT_GT(radius, SkyScale * 0.95f) << "the dome must enclose the whole scene";
    }
    for (size_t t = 0; t < Triangles(sky); ++t) {
        const Vec a = Corner(sky.positions, 3 * t);
        const Vec b = Corner(sky.positions, 3 * t + 1);
        const Vec c = Corner(sky.positions, 3 * t + 2);
        const Vec centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        EXPECT_LT(DotOf(CrossOf(Sub(b, a), Sub(c, a)), centre), 0.0f) << "triangle " << t << " faces outwards";
    }
}

TEST_F(AssetsTest, SceneryStaysWithinTheTriangleBudget)
{
    size_t triangles = 0;
    for (const char* path : Scenery) {
        triangles += Triangles(ModelAt(path));
    }
    EXPECT_LT(triangles, SceneryTriangleBudget);
}

// What the lower detail saves is vertex work: its models must be much smaller,
// yet fill the same space, or the oasis would look another one.
TEST_F(AssetsTest, LowPolygonSceneryIsTheSameOasisWithFarFewerTriangles)
{
    const struct {
        const char* full;
        const char* low;
        double largestShare; // of the full model's triangles
    } pairs[] = {
        {"Oasis/terrain.obj", "Oasis/terrain-low.obj", 0.4},
        {"Oasis/trees.obj", "Oasis/trees-low.obj", 0.5},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.low);
        const StaticModel& full = ModelAt(pair.full);
        const StaticModel& low = ModelAt(pair.low);
        EXPECT_LT(static_cast<double>(Triangles(low)), pair.largestShare * static_cast<double>(Triangles(full)));
        const CollisionModel fullBox = full.GetBoundingBox();
        const CollisionModel lowBox = low.GetBoundingBox();
        constexpr float Reach = 0.5f; // world units
        EXPECT_NEAR(lowBox.minX, fullBox.minX, Reach);
        EXPECT_NEAR(lowBox.maxX, fullBox.maxX, Reach);
        EXPECT_NEAR(lowBox.minY, fullBox.minY, Reach);
        EXPECT_NEAR(lowBox.maxY, fullBox.maxY, Reach);
        EXPECT_NEAR(lowBox.minZ, fullBox.minZ, Reach);
        EXPECT_NEAR(lowBox.maxZ, fullBox.maxZ, Reach);
    }
}

TEST_F(AssetsTest, TexturesAreSquarePowersOfTwoWithinTheSizeBudget)
{
    std::set<GLuint> textures;
    for (const char* path : Models) {
        for (const SubMesh& subMesh : ModelAt(path).subMeshes) {
            textures.insert(subMesh.material.texture);
        }
    }
    textures.erase(0u);
    for (const char* sprite : Sprites) {
        textures.insert(resourcesManager.GetTexture(ResourcesPath + sprite));
    }
    for (GLuint texture : textures) {
        const GLint width = TextureLevel0(texture, GL_TEXTURE_WIDTH);
        const GLint height = TextureLevel0(texture, GL_TEXTURE_HEIGHT);
        EXPECT_TRUE(PowerOfTwo(width) && PowerOfTwo(height)) << width << " x " << height;
        EXPECT_LE(width, LargestTexture);
        EXPECT_LE(height, LargestTexture);
    }

    // All six faces of a ball's cube map show this image, and cube faces are square.
    const GLuint ballSky = resourcesManager.GetTexture(ResourcesPath + "Ball/sky.png");
    EXPECT_EQ(TextureLevel0(ballSky, GL_TEXTURE_WIDTH), TextureLevel0(ballSky, GL_TEXTURE_HEIGHT));
    EXPECT_LE(TextureLevel0(ballSky, GL_TEXTURE_WIDTH), LargestTexture);
}

TEST_F(AssetsTest, ParticleSpritesAreShapedByAlphaAndFadeBeforeTheirEdges)
{
    for (const char* sprite : Sprites) {
        SCOPED_TRACE(sprite);
        const GLuint texture = resourcesManager.GetTexture(ResourcesPath + sprite);
        ASSERT_GT(TextureLevel0(texture, GL_TEXTURE_ALPHA_SIZE), 0);
        const GLint size = TextureLevel0(texture, GL_TEXTURE_WIDTH);
        ASSERT_EQ(size, TextureLevel0(texture, GL_TEXTURE_HEIGHT));
        std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const auto alpha = [&](GLint x, GLint y) { return pixels[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
        // A quad's square outline must never show.
        for (GLint i = 0; i < size; ++i) {
            EXPECT_EQ(alpha(i, 0), 0) << "bottom edge at " << i;
            EXPECT_EQ(alpha(i, size - 1), 0) << "top edge at " << i;
            EXPECT_EQ(alpha(0, i), 0) << "left edge at " << i;
            EXPECT_EQ(alpha(size - 1, i), 0) << "right edge at " << i;
        }
        EXPECT_GT(alpha(size / 2, size / 2), 128) << "the middle must show";
    }
}

TEST_F(AssetsTest, BlockBoxesStartAtTheCellCornerAndStayInsideTheCell)
{
    // Cells are one unit wide and half a unit deep; the effect point, position
    // plus half the box, must be the block's middle.
    for (const char* path : Blocks) {
        SCOPED_TRACE(path);
        const CollisionModel box = ModelAt(path).GetBoundingBox();
        EXPECT_NEAR(box.minX, 0.0f, 1e-4f);
        EXPECT_NEAR(box.minY, 0.0f, 1e-4f);
        EXPECT_GT(box.maxX, 0.8f);
        EXPECT_LT(box.maxX, 1.0f);
        EXPECT_GT(box.maxY, 0.3f);
        EXPECT_LT(box.maxY, 0.5f);
    }
}

TEST_F(AssetsTest, BallsAndCoinsAtEveryFlyingHeightRunIntoBlocksAndThePaddle)
{
    // Balls fly at z = 0 when the paddle launches them; a launcher block puts
    // its ball, and a barrel its coin, at half the block's height.
    const CollisionModel launcher = ModelAt("LauncherBlock/LauncherBlock.obj").GetBoundingBox();
    const CollisionModel barrel = ModelAt("ExtraBlock/Barrel.obj").GetBoundingBox();
    const float launchedBall = (launcher.maxZ - launcher.minZ) * 0.5f;
    const float launchedCoin = (barrel.maxZ - barrel.minZ) * 0.5f;
    const struct {
        const char* mover;
        float low, high;
    } flights[] = {{"ball from the paddle", -BallHalfSize, BallHalfSize},
                   {"ball from a launcher", launchedBall - BallHalfSize, launchedBall + BallHalfSize},
                   {"coin from a barrel", launchedCoin - CoinHalfSize, launchedCoin + CoinHalfSize}};

    std::vector<const char*> obstacles(std::begin(Blocks), std::end(Blocks));
    obstacles.push_back("Paddle/Paddle.obj");
    for (const char* obstacle : obstacles) {
        const CollisionModel box = ModelAt(obstacle).GetBoundingBox();
        for (const auto& flight : flights) {
            EXPECT_TRUE(MeetsInZ(box, flight.low, flight.high))
                << flight.mover << " passes " << obstacle << " (z " << box.minZ << " to " << box.maxZ << ")";
        }
    }
    // Coins and balls bounce off each other too.
    for (const auto& ball : {flights[0], flights[1]}) {
        EXPECT_TRUE(flights[2].low <= ball.high && flights[2].high >= ball.low) << "a coin passes a " << ball.mover;
    }
}

TEST_F(AssetsTest, PaddleIsCentredAboutThreeUnitsWideAndLeavesItsLaunchPlaceFree)
{
    const CollisionModel box = ModelAt("Paddle/Paddle.obj").GetBoundingBox();
    EXPECT_NEAR(box.minX + box.maxX, 0.0f, 0.05f);
    EXPECT_GT(box.maxX - box.minX, 2.5f);
    EXPECT_LT(box.maxX - box.minX, 3.5f);
    EXPECT_LT(box.maxY, LaunchDistance - BallHalfSize) << "a launched ball would be refused";
    EXPECT_LT(box.maxY - box.minY, 0.8f);
}

TEST_F(AssetsTest, BonusCoinIsSmall)
{
    const CollisionModel box = ModelAt("Extra01/Extra.obj").GetBoundingBox();
    EXPECT_LT(box.maxX - box.minX, 0.5f);
    EXPECT_LT(box.maxY - box.minY, 0.5f);
    EXPECT_LT(box.maxZ - box.minZ, 0.5f);
    EXPECT_GT(box.minZ, -0.1f) << "the coin is drawn at z = 0 and must show above the water";
}

TEST_F(AssetsTest, LagoonLiesUnderTheWaterAndItsShoresStandAtTheWalls)
{
    for (const char* path : Terrains) {
        SCOPED_TRACE(path);
        CheckLagoonAndShores(ModelAt(path));
    }
}

TEST_F(AssetsTest, ShoreUnderlayLiesUnderTheWaterJustBeyondTheWaterline)
{
    for (const char* path : Terrains) {
        SCOPED_TRACE(path);
        CheckShoreUnderlay(ModelAt(path));
    }
}

TEST_F(AssetsTest, BallShadersCompileAndLinkOnceForEveryBall)
{
    // The game builds one program per ball.
    Shader first;
    Shader second;
    EXPECT_TRUE(first.Load(ResourcesPath + "Ball.vert", ResourcesPath + "Ball.frag"));
    EXPECT_TRUE(second.Load(ResourcesPath + "Ball.vert", ResourcesPath + "Ball.frag"));
    EXPECT_NE(first.program, 0u);
    EXPECT_NE(second.program, first.program);
}
