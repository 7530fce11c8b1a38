/*
 * Checks the vector, matrix and box arithmetic against values worked out by hand, then the drawing
 * of a collision box against the GL state it must leave behind. The arithmetic tests are plain
 * tables of input and expected result and need no window. The drawing test has a fixture of its
 * own, since it reads state back from a current GL context.
 */
#include "Geometry.h"
#include "GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

TEST(GeometryTest, NormalizeScalesInPlaceAndLeavesZeroAlone)
{
    Vector3 v{3.0f, 0.0f, 4.0f};
    // The length is 5, so 3 and 4 become 0.6 and 0.8, both in v itself and in the returned vector.
    const Vector3 copy = v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_FLOAT_EQ(copy.x, 0.6f);

    // Dividing by a length of zero would turn the components into NaN, which fails these
    // comparisons.
    Vector3 zero;
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST(GeometryTest, InvertMatrixInvertsAndRefusesSingular)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float out[16];
    ASSERT_TRUE(InvertMatrix(identity, out));
    // Comparing bytes is stricter than comparing values: a negative zero in the result would fail
    // here.
    EXPECT_EQ(std::memcmp(identity, out, sizeof out), 0);

    // Translation by (1, 2, 3) and a scale of 2: the inverse undoes both.
    const float transform[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    ASSERT_TRUE(InvertMatrix(transform, out));
    // The translation comes back negated and halved, as the inverse has to undo it before the
    // scale: 1, 2, 3 become -0.5, -1, -1.5.
    const float expected[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -0.5f, -1, -1.5f, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(out[i], expected[i]) << "element " << i;
    }

    const float zeroRow[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    float untouched[16];
    // The filler shows that a refused matrix leaves the output unwritten, so a caller keeps what
    // it had there.
    std::fill(std::begin(untouched), std::end(untouched), 42.0f);
    EXPECT_FALSE(InvertMatrix(zeroRow, untouched));
    for (float value : untouched) {
        EXPECT_EQ(value, 42.0f);
    }
}

TEST(GeometryTest, IntersectsCountsTouchingFacesButNoGap)
{
    const CollisionModel unit(0, 0, 0, 1, 1, 1);
    struct Case {
        float bx, by, bz;
        bool expected;
    };
    // The box spans 0 to 1 on each axis: at an offset of 1 the faces touch, at 1.01 a gap of 0.01
    // remains.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f, true},   {1.0f, 0.0f, 0.0f, true},    {0.0f, -1.0f, 0.0f, true},
        {1.01f, 0.0f, 0.0f, false}, {0.0f, 0.0f, -1.01f, false}, {0.0f, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Intersects(unit, 0, 0, 0, unit, c.bx, c.by, c.bz), c.expected)
            << "b at " << c.bx << ", " << c.by << ", " << c.bz;
    }
}

TEST(GeometryTest, CollisionAxisPicksEarliestContactAndNothingOnTies)
{
    const CollisionModel box(0, 0, 0, 1, 1, 1);
    struct Case {
        const char* what;
        float bx, by;
        float dx, dy;
        Vector3 expected;
    };
    // The gap is b's offset less the box's width of 1, so 1.5 leaves 0.5 and 1.25 leaves 0.25;
    // with equal steps the smaller gap closes first. The axis carries no sign: a move to the left
    // still gives +1 on x.
    const Case cases[] = {
        {"x gap 0.5, y gap 0.25", 1.5f, 1.25f, 1.0f, 1.0f, {0, 1, 0}},
        {"x gap 0.25, y gap 0.5", 1.25f, 1.5f, 1.0f, 1.0f, {1, 0, 0}},
        {"equal gaps tie", 1.5f, 1.5f, 1.0f, 1.0f, {0, 0, 0}},
        {"overlapping on x, approaching on y", 0.5f, 1.5f, 1.0f, 1.0f, {0, 1, 0}},
        {"approaching from the right", -1.5f, 0.0f, -1.0f, 0.0f, {1, 0, 0}},
        {"zero displacement", 2.0f, 2.0f, 0.0f, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 axis = CollisionAxis(box, 0, 0, 0, c.dx, c.dy, 0, box, c.bx, c.by, 0);
        EXPECT_EQ(axis.x, c.expected.x) << c.what;
        EXPECT_EQ(axis.y, c.expected.y) << c.what;
        EXPECT_EQ(axis.z, c.expected.z) << c.what;
    }
}

TEST(GeometryTest, ZDisplacementGivesZAxis)
{
    const CollisionModel box(0, 0, 0, 1, 1, 1);
    const Vector3 axis = CollisionAxis(box, 0, 0, 0, 0, 0, 1, box, 0, 0, 1.5f);
    EXPECT_EQ(axis.z, 1.0f);
}

class GeometryDrawTest : public GLTest {};

TEST_F(GeometryDrawTest, DebugDrawRestoresMatrixColourAndDepthTest)
{
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The position is away from the origin, so a translation left on the matrix would show up as 1
    // in element 12.
    CollisionModel(-1, -1, -1, 1, 1, 1).DebugDraw(1, 2, 3);

    float matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    EXPECT_EQ(matrix[12], 0.0f);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
