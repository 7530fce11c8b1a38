// The cameras, read back from the model-view matrix they leave: where the eye is
// and which way it looks.

#include "ThrownTags.h"
#include "WorldFixture.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// Both members are in world space, recovered from the matrix rather than read from the game.
struct View {
    Vector3 eye;
    Vector3 forward; // unit length
};

// The eye and viewing direction of a look-at matrix that is preceded by a
// translation of (0, shiftY, 0) in eye space.
View ReadView(float shiftY)
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float tx = m[12];
    // The extra translation is applied after the look-at, so it is simply added to the translation
    // column. With shiftY -6, a stored m[13] of ty - 6 becomes ty again.
    const float ty = m[13] - shiftY;
    const float tz = m[14];
    // Eye = -R^T t, with the rotation's rows in elements 0/4/8, 1/5/9, 2/6/10.
    View view;
    // The transpose stands in for the inverse, which holds only while the matrix is a pure
    // rotation and translation. A scale in the view would give a wrong eye.
    view.eye = {-(m[0] * tx + m[1] * ty + m[2] * tz), -(m[4] * tx + m[5] * ty + m[6] * tz),
                -(m[8] * tx + m[9] * ty + m[10] * tz)};
    // Eye space looks down its negative z axis, so the direction is the negated third row.
    view.forward = {-m[2], -m[6], -m[10]};
    return view;
}

// Compares the eye's position but only the direction towards centre, so a centre at another
// distance on the same line would pass too. The two points must differ, or there is no direction
// to normalize.
void ExpectView(const View& view, Vector3 eye, Vector3 centre)
{
    EXPECT_NEAR(view.eye.x, eye.x, 1e-4);
    EXPECT_NEAR(view.eye.y, eye.y, 1e-4);
    EXPECT_NEAR(view.eye.z, eye.z, 1e-4);
    Vector3 direction{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
    direction.Normalize();
    EXPECT_NEAR(view.forward.x, direction.x, 1e-5);
    EXPECT_NEAR(view.forward.y, direction.y, 1e-5);
    EXPECT_NEAR(view.forward.z, direction.z, 1e-5);
}

class CameraTest : public WorldTest {
protected:
    void SetUp() override
    {
        paddle = PlaceFrame();
        // A fatal failure here keeps the test body from running, so the tests use the pointer
        // without checking it.
        ASSERT_NE(paddle, nullptr);
    }

    Paddle* paddle = nullptr;
};

TEST_F(CameraTest, AboveCameraMirrorsThePaddleAndLooksAtAFixedPoint)
{
    game.CameraSetup_Above();
    ExpectView(ReadView(-6.0f), {0.0f, -15.0f, 8.0f}, {0.0f, 12.0f, -12.0f});
    paddle->SetPosition(5.0f, 1.0f, 0.0f);
    game.CameraSetup_Above();
    // With the paddle at x = 5 the eye goes to x = -4, the other side at 0.8 of the distance. The
    // paddle's y of 1 moves nothing.
    ExpectView(ReadView(-6.0f), {-4.0f, -15.0f, 8.0f}, {0.0f, 12.0f, -12.0f});
}

TEST_F(CameraTest, BehindCameraStaysOnTheCentreLineAndAimsAtThePaddle)
{
    game.CameraSetup_Behind();
    ExpectView(ReadView(0.0f), {0.0f, -12.0f, 10.0f}, {0.0f, 12.0f, 0.0f});
    paddle->SetPosition(5.0f, 1.0f, 0.0f);
    game.CameraSetup_Behind();
    // Here the eye stays and the target's x becomes the paddle's 5. The target's y remains 12
    // whatever the paddle's y.
    ExpectView(ReadView(0.0f), {0.0f, -12.0f, 10.0f}, {5.0f, 12.0f, 0.0f});
}

TEST_F(CameraTest, CamerasFollowTheFirstPaddleInTheList)
{
    // A camera that followed this paddle at x = -3 would put its mirrored eye at a positive x, not
    // at -4.
    Paddle* upper = Place(new Paddle(), -3.0f, 11.0f);
    upper->LoadModel("Paddle/Paddle.obj");
    paddle->SetPosition(5.0f, 1.0f, 0.0f);
    game.CameraSetup_Above();
    ExpectView(ReadView(-6.0f), {-4.0f, -15.0f, 8.0f}, {0.0f, 12.0f, -12.0f});
}

TEST_F(CameraTest, ModeIsTakenModuloThreeAndNegativeSetsNoCamera)
{
    // 4 % 3 is 1, so Draw must leave the same view as CameraSetup_Behind.
    game.cameraMode = 4;
    glLoadIdentity();
    game.Draw();
    ExpectView(ReadView(0.0f), {0.0f, -12.0f, 10.0f}, {0.0f, 12.0f, 0.0f});

    // Mode 2 moves whatever view the front end set.
    game.cameraMode = 5;
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    game.Draw();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    // 5 % 3 is 2, which lowers the view by 6: 2 - 6 = -4. The x and z set above stay.
    EXPECT_FLOAT_EQ(m[13], -4.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);

    // In C++ -1 % 3 is -1, which matches no camera, so the translation comes through Draw
    // unchanged.
    game.cameraMode = -1;
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    game.Draw();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraTest, WithoutAPaddleOnlyTheFollowingCamerasThrow)
{
    // This releases the paddle too, so the fixture's pointer must not be used from here on.
    game.entities.Clear();
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    // The matrix is set once for the whole loop, so a change made by one mode would also show in
    // the later ones.
    for (int mode : {0, 1, 3, 4}) {
        game.cameraMode = mode;
        EXPECT_EQ(CatchTags([&] { game.Draw(); }).message, "No paddle found") << "mode " << mode;
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[13], 2.0f) << "no matrix is changed before the throw";
    }
    for (int mode : {2, -1, -2}) {
        game.cameraMode = mode;
        EXPECT_FALSE(CatchTags([&] { game.Draw(); }).thrown) << "mode " << mode;
    }
}

} // namespace
