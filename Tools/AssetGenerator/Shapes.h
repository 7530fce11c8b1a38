#pragma once
// The geometric primitives every model is assembled from: swept tubes (trunks,
// poles, sticks, casks), ellipsoids (the sky, coconuts, domes), chamfered boxes
// (blocks) and grids of points (terrain, fronds). Each appends faces with the
// mesh's current material, wound counter-clockwise seen from outside, with
// normals pointing outwards.

#include "Mesh.h"
#include "Vec3.h"

#include <functional>
#include <string>
#include <vector>

// A region of a texture atlas in texture coordinates.
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

// One cross-section of a tube: a circle around centre in the plane spanned by
// the unit vectors side and up (side x up points along the tube). t places the
// ring along the texture, from 0 at v0 to 1 at v1 of the tube's rectangle.
struct Ring {
    Vec3 centre;
    Vec3 side;
    Vec3 up;
    float radius = 0.0f;
    float t = 0.0f;
};

struct TubeStyle {
    int sides = 8;
    // Around the tube u runs once across this rectangle; along it v follows t.
    UvRect uv;
    bool capStart = false;
    bool capEnd = false;
    // The end discs map onto the ellipse inscribed in this rectangle.
    UvRect capUv;
};

// A ring basis for a tube running along direction; reference is any direction
// not parallel to it and fixes where the seam of the texture lies.
void RingBasis(Vec3 direction, Vec3 reference, Vec3& side, Vec3& up);

void AddTube(Mesh& mesh, const std::vector<Ring>& rings, const TubeStyle& style);

// A straight cylinder from a to b, its seam on the side away from reference.
void AddCylinder(Mesh& mesh, Vec3 a, Vec3 b, float radius, Vec3 reference, const TubeStyle& style);

struct Ellipsoid {
    Vec3 centre;
    Vec3 radii;
    int rings = 8;
    int segments = 12;
    // The polar angle from the top (+z) at which the surface stops: Pi for the
    // whole ellipsoid, Pi / 2 for the upper half.
    float polarLimit = Pi;
    // Faces the inside, as a sky dome seen from within.
    bool inward = false;
};

// u follows the azimuth once around, v the polar angle from 1 at the top to 0 at the bottom.
void AddEllipsoid(Mesh& mesh, const Ellipsoid& shape, const UvRect& uv);

// Texture regions of a chamfered box: the top and bottom faces, the faces across
// y (front and back) and those across x (the sides). Each face spans its whole
// rectangle; the chamfers take the border of the face they lean towards.
struct BoxAtlas {
    UvRect top;
    UvRect bottom;
    UvRect front;
    UvRect side;
};

// A box from low to high whose edges and corners are cut off by bevel, with flat
// faces so the cuts catch the light.
void AddBevelBox(Mesh& mesh, Vec3 low, Vec3 high, float bevel, const BoxAtlas& atlas);

// A sheet of columns x rows points (row-major; quad (c, r) spans points c..c+1 of
// rows r..r+1, counter-clockwise seen from the side to which the columns-cross-
// rows direction points). Normals are averaged from the faces around each point.
// cellMaterial, if set, chooses the material of each quad; cellIncluded, if set,
// leaves out the quads for which it is false.
struct Grid {
    int columns = 0;
    int rows = 0;
    std::vector<Vertex> points;
    bool doubleSided = false;
    std::function<std::string(int column, int row)> cellMaterial;
    std::function<bool(int column, int row)> cellIncluded;
};

void AddGrid(Mesh& mesh, Grid grid);
