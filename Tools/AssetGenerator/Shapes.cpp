/*
 * Builds tubes, cylinders, ellipsoids, bevelled boxes and point grids as textured triangles and
 * quads, appended to the caller's Mesh. RingBasis supplies the cross-section frame that cylinders
 * pass on to AddTube, and the bevelled box uses it again to order the corners of its faces. Each
 * shape works out positions, normals and texture coordinates first and then emits the faces.
 * Corners run counter-clockwise as seen from the side the normal points to, so a change to a
 * corner order has to keep the two in step. Nothing is remembered here between calls.
 */
#include "Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Linear and unclamped: fraction 0 gives from, 1 gives to, and values outside that range run past
// the ends. From 0.625 to 0.875, a fraction of 0.5 gives 0.75.
float Along(float from, float to, float fraction)
{
    return from + (to - from) * fraction;
}

// Texture coordinates of p projected on two axes of the box, within rect.
void BoxUv(Vec3 p, Vec3 low, Vec3 high, int axisU, int axisV, const UvRect& rect, float& u, float& v)
{
    const float coordinates[3] = {p.x, p.y, p.z};
    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    // The low face maps to u0 and the high face to u1. The box's extent is the divisor, so it must
    // not be zero on either chosen axis.
    u = Along(rect.u0, rect.u1, (coordinates[axisU] - lows[axisU]) / (highs[axisU] - lows[axisU]));
    v = Along(rect.v0, rect.v1, (coordinates[axisV] - lows[axisV]) / (highs[axisV] - lows[axisV]));
}

// Works on a copy, so the vertices used for the front side keep their normals.
Vertex Flipped(Vertex vertex)
{
    vertex.normal = -vertex.normal;
    return vertex;
}

} // namespace

// Side, up and direction form a right-handed set, so Cross(side, up) points along direction. Up is
// the part of reference perpendicular to direction: for direction +x and reference +z, side is +y
// and up is +z. The reference must not be parallel to direction, or the cross product vanishes and
// leaves no side.
void RingBasis(Vec3 direction, Vec3 reference, Vec3& side, Vec3& up)
{
    const Vec3 along = Normalized(direction);
    side = Normalized(Cross(reference, along));
    up = Cross(along, side);
}

// Sweeps a circle through the rings. Each ring's Cross(side, up) must point towards the next ring,
// otherwise the faces turn inside out. A cap needs at least one ring to stand on.
void AddTube(Mesh& mesh, const std::vector<Ring>& rings, const TubeStyle& style)
{
    const int count = static_cast<int>(rings.size());
    // One vertex more than there are sides: the last lies where the first does but carries u1
    // instead of u0, so the texture closes without running backwards across the final side.
    std::vector<std::vector<Vertex>> vertices(count, std::vector<Vertex>(style.sides + 1));
    for (int i = 0; i < count; ++i) {
        // Inner rings take their direction and slope from both neighbours, the end rings from
        // their single one. If the radius grows by 0.1 over a span of 0.2, the slope is 0.5 and
        // the normal leans back by half the tangent.
        const Ring& previous = rings[std::max(i - 1, 0)];
        const Ring& next = rings[std::min(i + 1, count - 1)];
        const Vec3 span = next.centre - previous.centre;
        const Vec3 tangent = Normalized(span);
        // A widening tube tilts its normals backwards along the tube.
        const float slope = (next.radius - previous.radius) / std::max(Length(span), 1e-6f);
        for (int k = 0; k <= style.sides; ++k) {
            const float angle = 2.0f * Pi * static_cast<float>(k) / static_cast<float>(style.sides);
            const Vec3 radial = rings[i].side * std::cos(angle) + rings[i].up * std::sin(angle);
            Vertex& vertex = vertices[i][k];
            vertex.position = rings[i].centre + radial * rings[i].radius;
            vertex.normal = Normalized(radial - tangent * slope);
            vertex.u = Along(style.uv.u0, style.uv.u1, static_cast<float>(k) / static_cast<float>(style.sides));
            vertex.v = Along(style.uv.v0, style.uv.v1, rings[i].t);
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        for (int k = 0; k < style.sides; ++k) {
            mesh.AddQuad(vertices[i][k], vertices[i][k + 1], vertices[i + 1][k + 1], vertices[i + 1][k]);
        }
    }

    // Closes an end with a fan around the ring's centre. It makes its own rim vertices because the
    // flat normal differs from the wall's, which keeps the edge sharp. The rim follows the ellipse
    // inscribed in capUv, so the corners of that rectangle are not used.
    const auto cap = [&](const Ring& ring, bool facingForward) {
        const Vec3 normal = Cross(ring.side, ring.up) * (facingForward ? 1.0f : -1.0f);
        const float centreU = (style.capUv.u0 + style.capUv.u1) * 0.5f;
        const float centreV = (style.capUv.v0 + style.capUv.v1) * 0.5f;
        const float halfU = (style.capUv.u1 - style.capUv.u0) * 0.5f;
        const float halfV = (style.capUv.v1 - style.capUv.v0) * 0.5f;
        const Vertex centre{ring.centre, centreU, centreV, normal};
        std::vector<Vertex> rim(style.sides + 1);
        for (int k = 0; k <= style.sides; ++k) {
            const float angle = 2.0f * Pi * static_cast<float>(k) / static_cast<float>(style.sides);
            const Vec3 radial = ring.side * std::cos(angle) + ring.up * std::sin(angle);
            rim[k] = {ring.centre + radial * ring.radius, centreU + std::cos(angle) * halfU,
                      centreV + std::sin(angle) * halfV, normal};
        }
        // A backward-facing cap swaps the two rim corners to match its negated normal.
        for (int k = 0; k < style.sides; ++k) {
            if (facingForward) {
                mesh.AddTriangle(centre, rim[k], rim[k + 1]);
            } else {
                mesh.AddTriangle(centre, rim[k + 1], rim[k]);
            }
        }
    };
    if (style.capStart) {
        cap(rings.front(), false);
    }
    if (style.capEnd) {
        cap(rings.back(), true);
    }
}

// A tube of two rings, with t = 0 at a and t = 1 at b. The reference settles where the texture
// sits: a quarter turn, a fraction of 0.25 across the u range, faces up from RingBasis. The points
// a and b must differ.
void AddCylinder(Mesh& mesh, Vec3 a, Vec3 b, float radius, Vec3 reference, const TubeStyle& style)
{
    Vec3 side;
    Vec3 up;
    RingBasis(b - a, reference, side, up);
    AddTube(mesh, {{a, side, up, radius, 0.0f}, {b, side, up, radius, 1.0f}}, style);
}

// Rings are counted from the +z pole down to polarLimit, so a limit of Pi / 2 gives an open upper
// half. The radii divide the normal and must not be zero.
void AddEllipsoid(Mesh& mesh, const Ellipsoid& shape, const UvRect& uv)
{
    const auto vertexAt = [&](int ring, int segment) {
        const float polar = shape.polarLimit * static_cast<float>(ring) / static_cast<float>(shape.rings);
        const float azimuth = 2.0f * Pi * static_cast<float>(segment) / static_cast<float>(shape.segments);
        const Vec3 unit{std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)};
        Vertex vertex;
        vertex.position = shape.centre + Vec3{unit.x * shape.radii.x, unit.y * shape.radii.y, unit.z * shape.radii.z};
        // Dividing by the radii, where the position multiplies by them, keeps the normal
        // perpendicular to the surface when the radii differ.
        vertex.normal = Normalized({unit.x / shape.radii.x, unit.y / shape.radii.y, unit.z / shape.radii.z});
        if (shape.inward) {
            vertex.normal = -vertex.normal;
        }
        vertex.u = Along(uv.u0, uv.u1, static_cast<float>(segment) / static_cast<float>(shape.segments));
        // Measured against the full half turn rather than polarLimit, so a cut-off shape shows
        // only the upper part of the rectangle: at a limit of Pi / 2, v ends midway between v0 and
        // v1.
        vertex.v = Along(uv.v0, uv.v1, 1.0f - polar / Pi);
        return vertex;
    };
    const bool reachesBottom = shape.polarLimit >= Pi;
    for (int ring = 0; ring < shape.rings; ++ring) {
        for (int segment = 0; segment < shape.segments; ++segment) {
            const Vertex a = vertexAt(ring, segment);
            const Vertex b = vertexAt(ring + 1, segment);
            const Vertex c = vertexAt(ring + 1, segment + 1);
            const Vertex d = vertexAt(ring, segment + 1);
            // At the poles the quads shrink to triangles.
            std::array<Vertex, 4> corners{a, b, c, d};
            int count = 4;
            // In the first ring a and d are both the pole, so a, b, c suffice. In the last ring of
            // a closed shape b and c meet, which leaves a, b, d; the second d only fills the
            // array. A closed shape therefore needs at least two rings.
            if (ring == 0) {
                count = 3;
            } else if (ring == shape.rings - 1 && reachesBottom) {
                corners = {a, b, d, d};
                count = 3;
            }
            // Only the corners in use are reversed, so the filler never gets into a triangle.
            if (shape.inward) {
                std::reverse(corners.begin(), corners.begin() + count);
            }
            if (count == 3) {
                mesh.AddTriangle(corners[0], corners[1], corners[2]);
            } else {
                mesh.AddQuad(corners[0], corners[1], corners[2], corners[3]);
            }
        }
    }
}

// The bevel must be positive and less than half of each extent. Only then does each face and edge
// chamfer have four distinct points and each corner cut three, which the emission at the end
// relies on.
void AddBevelBox(Mesh& mesh, Vec3 low, Vec3 high, float bevel, const BoxAtlas& atlas)
{
    // The chamfered box is the hull of 24 points: at each corner, one point per
    // axis, lying on that axis's face and set in by the bevel on the other two.
    const auto point = [&](int sx, int sy, int sz, int axis) {
        const float x = sx > 0 ? high.x - (axis == 0 ? 0.0f : bevel) : low.x + (axis == 0 ? 0.0f : bevel);
        const float y = sy > 0 ? high.y - (axis == 1 ? 0.0f : bevel) : low.y + (axis == 1 ? 0.0f : bevel);
        const float z = sz > 0 ? high.z - (axis == 2 ? 0.0f : bevel) : low.z + (axis == 2 ? 0.0f : bevel);
        return Vec3{x, y, z};
    };
    // Every direction d in {-1, 0, 1}^3 but 0 is one face: the face proper (one
    // non-zero), an edge chamfer (two) or a corner cut (three). Its points are
    // those of the corners matching d's non-zero signs, on the axes d names.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dz = -1; dz <= 1; ++dz) {
                const int d[3] = {dx, dy, dz};
                if (dx == 0 && dy == 0 && dz == 0) {
                    continue;
                }
                // For d = (1, 0, 1), two corners match, and each gives its x point and its z
                // point: four in all. For d = (0, 0, 1), four corners give one point each; for (1,
                // 1, 1), one corner gives three.
                std::vector<Vec3> points;
                for (int sx = -1; sx <= 1; sx += 2) {
                    for (int sy = -1; sy <= 1; sy += 2) {
                        for (int sz = -1; sz <= 1; sz += 2) {
                            const int s[3] = {sx, sy, sz};
                            bool matches = true;
                            for (int axis = 0; axis < 3; ++axis) {
                                matches = matches && (d[axis] == 0 || d[axis] == s[axis]);
                            }
                            for (int axis = 0; matches && axis < 3; ++axis) {
                                const Vec3 p = point(sx, sy, sz, axis);
                                if (d[axis] != 0 && std::find_if(points.begin(), points.end(), [&](Vec3 q) {
                                                        return Length(q - p) < 1e-6f;
                                                    }) == points.end()) {
                                    points.push_back(p);
                                }
                            }
                        }
                    }
                }
                const Vec3 normal =
                    Normalized({static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)});
                Vec3 centre;
                for (const Vec3& p : points) {
                    centre = centre + p * (1.0f / static_cast<float>(points.size()));
                }
                Vec3 e1;
                Vec3 e2;
                // Only the top and bottom faces exceed 0.9 and switch to x, since z would be
                // parallel to their normal. Edge chamfers reach about 0.71 and corner cuts about
                // 0.58.
                RingBasis(normal, std::fabs(normal.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0}, e1, e2);
                // The points were gathered in loop order, which can cross over itself. Sorting by
                // angle about the centre puts them counter-clockwise around the normal; which
                // point comes first does not matter.
                std::sort(points.begin(), points.end(), [&](Vec3 a, Vec3 b) {
                    return std::atan2(Dot(a - centre, e2), Dot(a - centre, e1)) <
                           std::atan2(Dot(b - centre, e2), Dot(b - centre, e1));
                });

                std::vector<Vertex> corners;
                for (const Vec3& p : points) {
                    Vertex vertex{p, 0.0f, 0.0f, normal};
                    // The order of these tests decides which picture a chamfer shares: z wins over
                    // y, and y over x. The projection spans the whole box, so the texture runs on
                    // from a face onto its chamfer without a jump.
                    if (dz != 0) {
                        BoxUv(p, low, high, 0, 1, dz > 0 ? atlas.top : atlas.bottom, vertex.u, vertex.v);
                    } else if (dy != 0) {
                        BoxUv(p, low, high, 0, 2, atlas.front, vertex.u, vertex.v);
                    } else {
                        BoxUv(p, low, high, 1, 2, atlas.side, vertex.u, vertex.v);
                    }
                    corners.push_back(vertex);
                }
                if (corners.size() == 3) {
                    mesh.AddTriangle(corners[0], corners[1], corners[2]);
                } else {
                    mesh.AddQuad(corners[0], corners[1], corners[2], corners[3]);
                }
            }
        }
    }
}

// Takes the grid by value because it overwrites the normals. The points are stored row by row and
// must number at least rows times columns.
void AddGrid(Mesh& mesh, Grid grid)
{
    const auto at = [&](int column, int row) -> Vertex& {
        return grid.points[static_cast<size_t>(row) * grid.columns + column];
    };
    std::vector<Vec3> normals(grid.points.size());
    for (int row = 0; row + 1 < grid.rows; ++row) {
        for (int column = 0; column + 1 < grid.columns; ++column) {
            const Vec3 a = at(column, row).position;
            const Vec3 b = at(column + 1, row).position;
            const Vec3 c = at(column + 1, row + 1).position;
            const Vec3 d = at(column, row + 1).position;
            // The cross product of the diagonals is twice the cell's area in length for a flat
            // cell, so leaving it unnormalised lets larger cells weigh more in the shared normals.
            // A unit square contributes a length of 2.
            const Vec3 faceNormal = Cross(c - a, d - b);
            for (const auto& [dc, dr] : std::array<std::pair<int, int>, 4>{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}) {
                Vec3& sum = normals[static_cast<size_t>(row + dr) * grid.columns + column + dc];
                sum = sum + faceNormal;
            }
        }
    }
    // Excluded cells have contributed as well, so shading at the edge of a gap follows the full
    // surface. This must finish before the corners are copied below.
    for (size_t i = 0; i < grid.points.size(); ++i) {
        grid.points[i].normal = Normalized(normals[i]);
    }

    for (int row = 0; row + 1 < grid.rows; ++row) {
        for (int column = 0; column + 1 < grid.columns; ++column) {
            if (grid.cellIncluded && !grid.cellIncluded(column, row)) {
                continue;
            }
            if (grid.cellMaterial) {
                mesh.UseMaterial(grid.cellMaterial(column, row));
            }
            Vertex corners[4] = {at(column, row), at(column + 1, row), at(column + 1, row + 1), at(column, row + 1)};
            // Split along the shorter diagonal; the loader splits between the
            // first and third corner, so start the quad where that diagonal is.
            const bool otherDiagonal =
                Length(corners[3].position - corners[1].position) < Length(corners[2].position - corners[0].position);
            // Starting one corner later changes the diagonal but not the winding. If a cell's
            // first diagonal is 1.6 long and the other 1.2, the quad starts at its second corner;
            // equal lengths keep the first.
            const int first = otherDiagonal ? 1 : 0;
            const Vertex& a = corners[first];
            const Vertex& b = corners[(first + 1) % 4];
            const Vertex& c = corners[(first + 2) % 4];
            const Vertex& d = corners[(first + 3) % 4];
            mesh.AddQuad(a, b, c, d);
            if (grid.doubleSided) {
                // Same diagonal, reversed winding.
                mesh.AddQuad(Flipped(c), Flipped(b), Flipped(a), Flipped(d));
            }
        }
    }
}
