// The ball as it is built and drawn: its box, its shared sky cube map, the sphere
// of 1600 triangles floating at z = 0.1, and the OpenGL state it leaves.

#include "WorldFixture.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using BallTest = WorldTest;

// The cube map is a static of `Ball`, so an earlier test in the same run may already have made it.
// The checks hold either way, because they ask only that it exists and stays the same.
TEST_F(BallTest, BuildsItsBoxAndSharesOneSkyCubeMap)
{
    Ball first(1.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(first.vx, 1.0f);
    EXPECT_FLOAT_EQ(first.vy, 2.0f);
    EXPECT_FLOAT_EQ(first.radius, 0.2f);
    EXPECT_FLOAT_EQ(first.collisionModel.minX, -0.2f);
    EXPECT_FLOAT_EQ(first.collisionModel.maxZ, 0.2f);
    EXPECT_EQ(first.model, nullptr);

    const GLuint sky = Ball::environmentCubeMap;
    ASSERT_NE(sky, 0u);
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky);
    // The six face targets are consecutive enum values, so the loop can count through them. A face
    // that was never given an image reports width 0.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face) {
        GLint width = 0;
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_GT(width, 0) << "face " << face - GL_TEXTURE_CUBE_MAP_POSITIVE_X;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    Ball second(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Ball::environmentCubeMap, sky);
}

TEST_F(BallTest, DrawsTwentyRingsOfFortySegmentsInTriangles)
{
    Ball ball(0.0f, 0.0f, 0.0f);
    GLuint query = 0;
    glGenQueries(1, &query);
    // Twenty rings of forty segments with two triangles each give 20 * 40 * 2 = 1600.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    ball.Draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
    glDeleteQueries(1, &query);
    EXPECT_EQ(triangles, 1600u);
}

TEST_F(BallTest, SphereCentreFloatsAtATenthAboveTheFieldWhateverTheBallsZ)
{
    Ball ball(0.0f, 0.0f, 0.0f);
    // The z of 7 must have no effect on the drawing: the centre is expected at 0.1 below.
    ball.SetPosition(0.25f, -0.5f, 7.0f);
    // Identity matrices and the 64 x 64 viewport: window x = (x + 1) * 32, window z = (z + 1) / 2.
    std::vector<GLfloat> feedback(200000);
    // OpenGL wants the buffer named before feedback mode is entered. Leaving the mode returns the
    // number of values written, or a negative number if they did not fit, so the check on `used`
    // catches overflow too.
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    ball.Draw();
    const GLint used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0);

    float low[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    float high[3] = {-low[0], -low[1], -low[2]};
    // A polygon record is a token, a corner count and x, y, z for each corner, so an unclipped
    // triangle takes 2 + 3 * 3 = 11 values. The step depends on that count and is therefore taken
    // at the end of the body.
    for (GLint i = 0; i < used;) {
        ASSERT_EQ(feedback[i], GL_POLYGON_TOKEN);
        const int corners = static_cast<int>(feedback[i + 1]);
        for (int c = 0; c < corners; ++c) {
            for (int k = 0; k < 3; ++k) {
                const float value = feedback[i + 2 + c * 3 + k];
                low[k] = std::min(low[k], value);
                high[k] = std::max(high[k], value);
            }
        }
        i += 2 + corners * 3;
    }
    // Undoes the viewport mapping: x = 0.25 lands at window 40, and 40 / 32 - 1 gives 0.25 again.
    // For depth, twice the middle is simply low + high, so 1.1 - 1 gives 0.1.
    const float centreX = (low[0] + high[0]) / 2.0f / 32.0f - 1.0f;
    const float centreY = (low[1] + high[1]) / 2.0f / 32.0f - 1.0f;
    const float centreZ = low[2] + high[2] - 1.0f;
    EXPECT_NEAR(centreX, 0.25f, 1e-3);
    EXPECT_NEAR(centreY, -0.5f, 1e-3);
    EXPECT_NEAR(centreZ, 0.1f, 1e-3);
    EXPECT_NEAR(high[2] - low[2], 0.2f, 1e-3) << "a sphere of radius 0.2, in half-scaled depth";
}

TEST_F(BallTest, DrawingRestoresTheStateItNames)
{
    Ball ball(0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A matrix other than identity is needed here, or a `Draw` that reset it instead of restoring
    // it would pass. Matrices are column-major, so m[13] is the y translation.
    glTranslatef(1.0f, 2.0f, 3.0f);
    ball.Draw();

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[1], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE)) << "left on on purpose";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BallTest, BallRunningIntoABallBouncesAlone)
{
    Ball* resting = PlaceBall(1.0f, 0.0f, 0.0f, 3.0f);
    Ball* moving = PlaceBall(0.0f, 0.0f, 5.0f, 0.0f);
    // The step would take the ball to x = 0.75 and its right side to 0.95, past the other's left
    // side at 0.8. The move is refused and only vx of the moving ball turns round.
    moving->Update(0.15f);
    EXPECT_FLOAT_EQ(moving->vx, -5.0f);
    EXPECT_FLOAT_EQ(moving->x, 0.0f);
    EXPECT_FLOAT_EQ(resting->vx, 0.0f);
    EXPECT_FLOAT_EQ(resting->vy, 3.0f);
}

} // namespace
