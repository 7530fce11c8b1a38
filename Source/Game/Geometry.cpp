/*
 * Does the arithmetic behind the boxes that collisions use: it tells whether two placed boxes
 * overlap and along which axis a moving one arrives. Boxes are stored relative to their owner, so
 * both queries first add the owner's position to the bounds. The overlap test looks at one moment
 * only, while the axis query also needs the step's displacement and compares per-axis meeting
 * fractions. Vector normalising and the matrix inverse stand apart from this, and only the debug
 * drawing touches OpenGL state.
 */
#include "Geometry.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// The meeting fraction of an axis on which the boxes never meet during the step.
constexpr float NeverMeets = 133700.0f;

// Returns the part of the displacement the mover covers before its leading face reaches the
// obstacle's facing side on one axis. With moverMax 1, obstacleMin 3 and displacement 4 the result
// is (3 - 1) / 4 = 0.5. Results above 1, a meeting beyond this step, are passed on unchanged.
float MeetingFraction(float moverMin, float moverMax, float obstacleMin, float obstacleMax, float displacement)
{
    // Kept when the displacement is zero, which also avoids dividing by it.
    float fraction = NeverMeets;
    if (displacement > 0.0f) {
        fraction = (obstacleMin - moverMax) / displacement;
    } else if (displacement < 0.0f) {
        // Both the gap and the divisor are turned round for backward motion, so a gap still ahead
        // gives a positive fraction here too.
        fraction = (moverMin - obstacleMax) / -displacement;
    }
    // Already overlapping or passed on this axis: this axis cannot be the one of contact.
    return fraction < 0.0f ? NeverMeets : fraction;
}

} // namespace

Vector3 Vector3::Normalize()
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // Only an exact zero length is excluded; dividing by it would fill the vector with NaNs.
    if (length != 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    return *this;
}

bool InvertMatrix(const float m[16], float out[16])
{
    // The cofactors are collected in a local array, so m and out may be the same matrix and a
    // singular m leaves out untouched.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];

    // Expands the determinant along m[0] to m[3], reusing the four cofactors already computed for
    // inv[0], inv[4], inv[8] and inv[12].
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // An exact comparison: a nearly singular matrix passes and yields very large values.
    if (determinant == 0.0f) {
        return false;
    }
    const float reciprocal = 1.0f / determinant;
    for (int i = 0; i < 16; ++i) {
        out[i] = inv[i] * reciprocal;
    }
    return true;
}

CollisionModel::CollisionModel(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
    : minX(minX), minY(minY), minZ(minZ), maxX(maxX), maxY(maxY), maxZ(maxZ)
{
}

void CollisionModel::DebugDraw(float x, float y, float z) const
{
    // Without the depth test the edges show through solid models. Afterwards the test is enabled
    // and the colour set to white whatever they were before, and the matrix mode stays model-view.
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(x, y, z);
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    const float zs[2] = {maxZ, minZ};
    // Each pass draws the four edges of one z face; the four lines after the loop join the two
    // faces, twelve edges in all.
    for (float faceZ : zs) {
        glVertex3f(minX, minY, faceZ), glVertex3f(maxX, minY, faceZ);
        glVertex3f(maxX, minY, faceZ), glVertex3f(maxX, maxY, faceZ);
        glVertex3f(maxX, maxY, faceZ), glVertex3f(minX, maxY, faceZ);
        glVertex3f(minX, maxY, faceZ), glVertex3f(minX, minY, faceZ);
    }
    glVertex3f(minX, minY, minZ), glVertex3f(minX, minY, maxZ);
    glVertex3f(maxX, minY, minZ), glVertex3f(maxX, minY, maxZ);
    glVertex3f(maxX, maxY, minZ), glVertex3f(maxX, maxY, maxZ);
    glVertex3f(minX, maxY, minZ), glVertex3f(minX, maxY, maxZ);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

bool Intersects(const CollisionModel& a, float ax, float ay, float az, const CollisionModel& b, float bx, float by,
                float bz)
{
    // Each placed bound is a float, so the comparison sees the same rounding on every compiler.
    const float aMinX = a.minX + ax, aMinY = a.minY + ay, aMinZ = a.minZ + az;
    const float aMaxX = a.maxX + ax, aMaxY = a.maxY + ay, aMaxZ = a.maxZ + az;
    const float bMinX = b.minX + bx, bMinY = b.minY + by, bMinZ = b.minZ + bz;
    const float bMaxX = b.maxX + bx, bMaxY = b.maxY + by, bMaxZ = b.maxZ + bz;
    // Boxes are apart as soon as one axis separates them. The comparisons are strict, so a maximum
    // of 1 against a minimum of 1 still overlaps.
    const bool apart =
        bMinX > aMaxX || aMinX > bMaxX || bMinY > aMaxY || aMinY > bMaxY || bMinZ > aMaxZ || aMinZ > bMaxZ;
    return !apart;
}

Vector3 CollisionAxis(const CollisionModel& a, float ax, float ay, float az, float dx, float dy, float dz,
                      const CollisionModel& b, float bx, float by, float bz)
{
    // An axis without motion gets NeverMeets, so movement within the field plane (dz = 0) cannot
    // yield the z axis.
    const float tx = MeetingFraction(a.minX + ax, a.maxX + ax, b.minX + bx, b.maxX + bx, dx);
    const float ty = MeetingFraction(a.minY + ay, a.maxY + ay, b.minY + by, b.maxY + by, dy);
    const float tz = MeetingFraction(a.minZ + az, a.maxZ + az, b.minZ + bz, b.maxZ + bz, dz);

    // The smallest fraction wins: 0.5 on x, 0.25 on y and NeverMeets on z give the y axis. Strict
    // comparisons let a tie for the smallest fall through to the zero vector.
    if (tx < ty && tx < tz) {
        return {1.0f, 0.0f, 0.0f};
    }
    if (ty < tx && ty < tz) {
        return {0.0f, 1.0f, 0.0f};
    }
    if (tz < ty && tz < tx) {
        return {0.0f, 0.0f, 1.0f};
    }
    // Also reached when no axis has a meeting ahead, for example when the boxes already overlap on
    // all three, so callers must cope with a zero axis.
    return {0.0f, 0.0f, 0.0f};
}
