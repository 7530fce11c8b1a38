// The particle effects: emission, ageing and expiry, the kinds' own changes, and
// the camera-facing quads they draw.

#include "ParticleSystem.h"
#include "GLContext.h"
#include "ScriptedRand.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using ParticleSystemTest = GLTest;

TEST(RandomUnitVectorTest, ScalesThreeDrawsToUnitLengthUnlessTheyCancel)
{
    // A draw of 500 stands for zero, so these three give a vector along negative x, which is
    // scaled to length 1.
    ScriptRand({0, 500, 500});
    Vector3 v = RandomUnitVector();
    EXPECT_FLOAT_EQ(v.x, -1.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);

    // Three zero components have no length to divide by; the result must be the zero vector, not
    // NaN.
    ScriptRand({500, 500, 500});
    v = RandomUnitVector();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

// The counts are checked with no Update in between, so the constructors themselves must emit the
// particles.
TEST_F(ParticleSystemTest, KindsEmitTheirParticlesAtOnce)
{
    const SmokeParticle smoke({0.0f, 0.0f, 0.0f});
    const SparksParticle sparks({0.0f, 0.0f, 0.0f}, 1.0f, 0.5f, 0.25f);
    const FireParticle fire({0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1.5f);
    EXPECT_EQ(smoke.particles.size(), 80u);
    EXPECT_EQ(sparks.particles.size(), 20u);
    EXPECT_EQ(fire.particles.size(), 20u);
    EXPECT_FLOAT_EQ(smoke.lifetime, 8.0f);
    EXPECT_FLOAT_EQ(sparks.lifetime, 4.0f);
    EXPECT_FLOAT_EQ(fire.lifetime, 2.0f);
    EXPECT_NE(smoke.texture, sparks.texture);
    EXPECT_NE(sparks.texture, fire.texture);
    EXPECT_NE(smoke.texture, 0u);
}

TEST_F(ParticleSystemTest, SmokeAndFireEmitTheirShareOfTheirParticles)
{
    // The share is taken of 80 and 20 particles. One percent would be 0.8 and 0.2, yet one
    // particle remains in each, so an effect never starts out empty.
    const struct {
        int sharePercent;
        size_t smoke; // particles
        size_t fire;
    } cases[] = {{100, 80, 20}, {50, 40, 10}, {10, 8, 2}, {1, 1, 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sharePercent);
        EXPECT_EQ(SmokeParticle({0.0f, 0.0f, 0.0f}, row.sharePercent).particles.size(), row.smoke);
        EXPECT_EQ(FireParticle({0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1.5f, row.sharePercent).particles.size(),
                  row.fire);
    }
}

TEST_F(ParticleSystemTest, ParticlesAsOldAsTheLifetimeStayAndAnyOlderGo)
{
    SparksParticle sparks({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    // Two steps of 2 add up to exactly 4 in binary, the sparks' lifetime, so the test hits the
    // limit without rounding. Expiry needs an age strictly above it.
    sparks.Update(2.0f);
    sparks.Update(2.0f);
    EXPECT_EQ(sparks.particles.size(), 20u);
    EXPECT_FALSE(sparks.IsFinished());
    sparks.Update(0.001f);
    EXPECT_TRUE(sparks.particles.empty());
    EXPECT_TRUE(sparks.IsFinished());
}

TEST_F(ParticleSystemTest, SmokeStartsOnHalfASphereAndGrows)
{
    // Position direction, then the speed factor, then the velocity direction.
    ScriptRand({500, 500, 600, 25, 400, 500, 500});
    // The scripted draws give position direction (0, 0, 1) and velocity direction (-1, 0, 0).
    // Particle positions are relative to the system: z is 0.5 although the system stands at z = 3.
    SmokeParticle smoke({1.0f, 2.0f, 3.0f});
    const Particle& first = smoke.particles.front();
    EXPECT_FLOAT_EQ(first.position.z, 0.5f);
    EXPECT_FLOAT_EQ(first.velocity.x, -0.5f);
    EXPECT_FLOAT_EQ(first.size, 0.8f);
    EXPECT_FLOAT_EQ(smoke.startAlpha, 0.2f);
    // In two seconds x goes from 0 to -0.5 × 2 = -1, and the size grows by 0.5 a second from 0.8
    // to 1.8.
    smoke.Update(2.0f);
    EXPECT_FLOAT_EQ(smoke.particles.front().size, 1.8f);
    EXPECT_FLOAT_EQ(smoke.particles.front().position.x, -1.0f);
}

TEST_F(ParticleSystemTest, SparksTakeTheirFirstStepBeforeGravityActs)
{
    // Position direction (1, 0, 0), velocity direction (0, 1, 0), then the speed factor 0.5.
    ScriptRand({600, 500, 500, 500, 600, 500, 50});
    SparksParticle sparks({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    const Particle& first = sparks.particles.front();
    EXPECT_FLOAT_EQ(first.position.x, 1.0f);
    EXPECT_FLOAT_EQ(first.position.z, 0.5f) << "the sphere is squashed into the slab from 0 to 1";
    EXPECT_FLOAT_EQ(first.velocity.y, 3.0f);
    EXPECT_FLOAT_EQ(first.velocity.z, 3.0f) << "the upward kick";
    EXPECT_FLOAT_EQ(first.size, 0.1f);

    // The position moves with the old velocity, z = 0.5 + 3 × 0.1 = 0.8, and then gravity takes
    // 0.8 off the upward speed. In the other order z would be 0.72.
    sparks.Update(0.1f);
    EXPECT_FLOAT_EQ(first.position.y, 0.3f);
    EXPECT_FLOAT_EQ(first.position.z, 0.8f);
    EXPECT_FLOAT_EQ(first.velocity.y, 3.0f);
    EXPECT_FLOAT_EQ(first.velocity.z, 2.2f);
    EXPECT_FLOAT_EQ(first.age, 0.1f);
}

TEST_F(ParticleSystemTest, FireSizeLagsOneUpdateBehindTheAge)
{
    FireParticle fire({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(fire.particles.front().size, 0.0f);
    fire.Update(0.5f);
    EXPECT_FLOAT_EQ(fire.particles.front().size, 0.0f);
    // The size comes from the age before this step: 3 × 0.5 / 2 = 0.75, with 2 as the lifetime.
    // The new age of 1 would give 1.5.
    fire.Update(0.5f);
    EXPECT_FLOAT_EQ(fire.particles.front().size, 0.75f);
}

// Seven floats in the order in which GL_3D_COLOR feedback writes a vertex in RGBA mode;
// DrawOneParticle relies on that count.
struct Corner {
    float x, y, z; // window coordinates
    float r, g, b, a;
};

// Draws one particle of the system at the origin in feedback mode and returns the
// corners of the polygons it became (the driver may split the quad), in window
// coordinates of the 64 x 64 viewport under the identity projection.
std::vector<Corner> DrawOneParticle(ParticleSystem& system, float age)
{
    system.particles.clear();
    Particle particle;
    particle.size = 0.25f;
    particle.age = age;
    system.particles.push_back(particle);
    system.position = {0.0f, 0.0f, 0.0f};

    std::vector<GLfloat> feedback(256);
    // The buffer must be set before feedback mode is entered; OpenGL refuses the call afterwards.
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
    glRenderMode(GL_FEEDBACK);
    system.Draw();
    // Leaving feedback mode returns the number of floats written, or a negative number if the
    // buffer was too small. The loop is then skipped and the callers' checks fail on the empty
    // result.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Corner> corners;
    for (GLint i = 0; i < used;) {
        // An EXPECT, because gtest's fatal assertions need a function that returns void.
        EXPECT_EQ(feedback[i], GL_POLYGON_TOKEN);
        const int count = static_cast<int>(feedback[i + 1]);
        for (int c = 0; c < count; ++c) {
            const float* v = &feedback[i + 2 + c * 7];
            corners.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
        }
        // Skips the token, the count and the vertices: 2 + 4 × 7 = 30 floats for a quad, 23 for a
        // triangle.
        i += 2 + count * 7;
    }
    return corners;
}

TEST_F(ParticleSystemTest, QuadsFaceTheCameraEvenInAMirroredView)
{
    SparksParticle sparks({0.0f, 0.0f, 0.0f}, 1.0f, 0.5f, 0.25f);
    glMatrixMode(GL_MODELVIEW);
    for (float mirror : {1.0f, -1.0f}) {
        SCOPED_TRACE(mirror);
        glLoadIdentity();
        // A scale of -1 along z flips the handedness of the view, which a quad built from the
        // view's axes must cope with.
        glScalef(1.0f, 1.0f, mirror);
        glRotatef(60.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
        const std::vector<Corner> corners = DrawOneParticle(sparks, 0.0f);
        // An upright square of half-edge 0.25 (8 pixels) around the viewport's centre, all at one depth.
        ASSERT_GE(corners.size(), 4u);
        // The extremes start at the opposite edges of the viewport, so the first corner replaces
        // both.
        float low = 64.0f;
        float high = 0.0f;
        for (const Corner& corner : corners) {
            EXPECT_NEAR(std::abs(corner.x - 32.0f), 8.0f, 1e-3);
            EXPECT_NEAR(std::abs(corner.y - 32.0f), 8.0f, 1e-3);
            EXPECT_NEAR(corner.z, 0.5f, 1e-5);
            EXPECT_NEAR(corner.g, 0.5f, 1e-2) << "the system's colour";
            EXPECT_NEAR(corner.a, 1.0f, 1e-2) << "sparks keep alpha 1";
            low = std::min({low, corner.x, corner.y});
            high = std::max({high, corner.x, corner.y});
        }
        // The distances checked above would also hold if all corners fell on one spot; the
        // extremes show that the square spans 32 - 8 to 32 + 8.
        EXPECT_NEAR(low, 24.0f, 1e-3);
        EXPECT_NEAR(high, 40.0f, 1e-3);
    }
}

TEST_F(ParticleSystemTest, AlphaFadesWithAgeAndDrawingRestoresItsState)
{
    SmokeParticle smoke({0.0f, 0.0f, 0.0f});
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both are switched on first, so the checks below can tell a state that was restored from one
    // that was left off.
    glEnable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    // Alpha falls in a straight line from 0.2 to 0 over the lifetime of 8: at age 4 it is 0.2 × (1
    // - 4 / 8) = 0.1.
    for (const auto& [age, alpha] : {std::pair{0.0f, 0.2f}, {4.0f, 0.1f}, {8.0f, 0.0f}}) {
        const std::vector<Corner> corners = DrawOneParticle(smoke, age);
        ASSERT_FALSE(corners.empty());
        EXPECT_NEAR(corners.front().a, alpha, 1e-2) << "at age " << age;
    }

    // Starts at the value that would fail, so a query that writes nothing cannot pass.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST)) << "left off on purpose";
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), smoke.texture) << "left bound on purpose";
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The last particle was drawn with alpha 0. Left as the current colour, that would make
    // whatever is blended next invisible.
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
}

} // namespace
