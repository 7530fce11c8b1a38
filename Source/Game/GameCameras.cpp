#include "Game.h"

#include "Exception.h"
#include "Messages.h"
#include "Paddle.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace {

constexpr float AboveShift = -6.0f;  // world units along y, before the look-at
constexpr float AboveMirror = -0.8f; // eye x per unit of paddle x
constexpr float AboveBack = 16.0f;   // world units behind the paddle
constexpr float AboveHeight = 8.0f;  // world units above the paddle
const Vector3 AboveTarget{0.0f, 12.0f, -12.0f};
const Vector3 BehindEye{0.0f, -12.0f, 10.0f};
constexpr float BehindTargetY = 12.0f; // world units

// The position of the first paddle in the entity list.
Vector3 FindPaddle(const EntityManager& entities)
{
    for (const Entity* entity : entities.list) {
        if (dynamic_cast<const Paddle*>(entity) != nullptr) {
            return {entity->x, entity->y, entity->z};
        }
    }
    BOOST_THROW_EXCEPTION(Exception() << ErrorMessage(Messages::NoPaddleFound));
}

// The eye is computed in single precision and only then widened.
void LookAt(Vector3 eye, Vector3 centre)
{
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, 0.0, 0.0, 1.0);
}

} // namespace

void Game::CameraSetup_Above()
{
    const Vector3 paddle = FindPaddle(entities);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, AboveShift, 0.0f);
    LookAt({AboveMirror * paddle.x, paddle.y - AboveBack, paddle.z + AboveHeight}, AboveTarget);
}

void Game::CameraSetup_Behind()
{
    const Vector3 paddle = FindPaddle(entities);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    LookAt(BehindEye, {paddle.x, BehindTargetY, paddle.z});
}
