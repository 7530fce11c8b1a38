#pragma once
// The small value types the loader, the world and the effects share: a float
// vector, the 4 x 4 matrix inverse and the axis-aligned box on which all
// collision handling rests. Matrices are 16 floats in OpenGL's column-major order.

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Scales this vector to length 1 and returns the result; a zero vector stays zero.
    Vector3 Normalize();
};

// Writes the inverse of m to out; returns false and leaves out alone when m is singular.
bool InvertMatrix(const float m[16], float out[16]);

// A box relative to the position of whatever it is placed at.
class CollisionModel {
public:
    CollisionModel() = default;
    CollisionModel(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    virtual ~CollisionModel() = default;

    CollisionModel(const CollisionModel&) = default;
    CollisionModel& operator=(const CollisionModel&) = default;

    // Draws the box's edges in blue at the given position; a debugging aid.
    virtual void DebugDraw(float x, float y, float z) const;

    float minX = 0.0f;
    float minY = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float maxZ = 0.0f;
};

// Whether box a at (ax, ay, az) and box b at (bx, by, bz) overlap; touching faces count.
bool Intersects(const CollisionModel& a, float ax, float ay, float az, const CollisionModel& b, float bx, float by,
                float bz);

// The axis on which box a, moving by (dx, dy, dz) from (ax, ay, az), first meets
// box b: (1, 0, 0), (0, 1, 0), (0, 0, 1), or (0, 0, 0) when the earliest axes tie.
Vector3 CollisionAxis(const CollisionModel& a, float ax, float ay, float az, float dx, float dy, float dz,
                      const CollisionModel& b, float bx, float by, float bz);
