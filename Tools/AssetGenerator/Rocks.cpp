#include "Rocks.h"

#include "Image.h"
#include "Noise.h"
#include "Terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The planes the shore rocks line up on: the walls' inner faces.
constexpr float WallX = 10.0f;    // world units
constexpr float FarWallY = 12.0f; // world units
// How far a rock's face reaches past the wall plane into the field, so the
// ball's turn is seen right at the stone.
constexpr float Overlap = 0.05f; // world units
// Parts of a rock below this height are under water, where they may reach
// into the field without being seen as an obstacle.
constexpr float WaterlineReach = -0.4f; // world units
// Rock faces wholly below this height are left out.
constexpr float DeepUnderWater = -0.6f; // world units
// World units per repeat of the rock texture.
constexpr float RockRepeat = 2.0f;
// Flat cuts that turn a round blob into a boulder.
constexpr int Cuts = 9;

// The rim: a low kerb of dressed stones whose inner faces stand on the walls'
// planes, unbroken from the side walls' start to the far corners, so the field's
// edge shows between the boulders too. It lies inside the walls' boxes.
constexpr float RimWidth = 0.45f;        // world units out of the field
constexpr float RimTop = 0.16f;          // world units above the water, on average
constexpr float RimTopVariation = 0.04f; // world units either way, stone by stone
constexpr float RimBottom = -0.3f;       // world units: into the sand and under the waterline
constexpr float RimJoint = 0.05f;        // world units between two stones
constexpr float SideWallStart = -4.0f;   // world units: the side walls begin above the loose zone

enum class Wall { None, Left, Right, Far };

struct Placement {
    float x;
    float y;
    float size;
    Wall wall;
};

using Triangle = std::array<Vec3, 3>;

// A sphere of 80 triangles: an icosahedron with every face split in four; of
// 20 at the lower detail, the icosahedron itself.
std::vector<Triangle> Icosphere(Detail detail)
{
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const Vec3 corners[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::vector<Triangle> pieces;
    for (const auto& face : faces) {
        const Vec3 a = Normalized(corners[face[0]]);
        const Vec3 b = Normalized(corners[face[1]]);
        const Vec3 c = Normalized(corners[face[2]]);
        if (detail == Detail::Low) {
            pieces.push_back({a, b, c});
            continue;
        }
        const Vec3 ab = Normalized(a + b);
        const Vec3 bc = Normalized(b + c);
        const Vec3 ca = Normalized(c + a);
        pieces.insert(pieces.end(),
                      {Triangle{a, ab, ca}, Triangle{ab, b, bc}, Triangle{ca, bc, c}, Triangle{ab, bc, ca}});
    }
    for (Triangle& triangle : pieces) {
        const Vec3 centre = triangle[0] + triangle[1] + triangle[2];
        if (Dot(Cross(triangle[1] - triangle[0], triangle[2] - triangle[0]), centre) < 0.0f) {
            std::swap(triangle[1], triangle[2]);
        }
    }
    return pieces;
}

// Shore rocks come in clusters along each wall: a main stone with one or two
// smaller ones beside it, at uneven spacing, so the line reads as a natural
// rocky shore rather than a row of beads.
void AddCluster(std::vector<Placement>& placements, Random& random, float x, float y, Wall wall)
{
    const float size = random.Uniform(0.6f, 1.05f);
    placements.push_back({x, y, size, wall});
    const int satellites = static_cast<int>(random.Uniform(0.0f, 2.6f));
    for (int i = 0; i < satellites; ++i) {
        const float along = random.Uniform(-0.8f, 0.8f);
        const float behind = random.Uniform(0.3f, 1.0f);
        const float small = size * random.Uniform(0.45f, 0.7f);
        if (wall == Wall::Far) {
            placements.push_back({x + along, y + behind, small, random.Uniform(0.0f, 1.0f) < 0.5f ? wall : Wall::None});
        } else {
            const float outwards = wall == Wall::Left ? -behind : behind;
            placements.push_back(
                {x + outwards, y + along, small, random.Uniform(0.0f, 1.0f) < 0.5f ? wall : Wall::None});
        }
    }
}

std::vector<Placement> Placements()
{
    Random random(71u);
    std::vector<Placement> placements;
    for (float y = -7.0f; y < FarWallY - 0.6f; y += random.Uniform(1.4f, 2.6f)) {
        AddCluster(placements, random, -WallX - 0.6f, y, Wall::Left);
    }
    for (float y = -7.5f; y < FarWallY - 0.6f; y += random.Uniform(1.4f, 2.6f)) {
        AddCluster(placements, random, WallX + 0.6f, y, Wall::Right);
    }
    for (float x = -WallX + 1.0f; x < WallX - 0.8f; x += random.Uniform(1.2f, 2.0f)) {
        AddCluster(placements, random, x, FarWallY + 0.6f, Wall::Far);
    }
    for (float side : {-1.0f, 1.0f}) {
        placements.push_back({side * (WallX + 0.8f), FarWallY + 0.8f, 1.3f, Wall::None});
        placements.push_back({side * (WallX + 2.2f), FarWallY + 0.3f, 0.9f, Wall::None});
        placements.push_back({side * (WallX + 0.5f), FarWallY + 2.2f, 0.8f, Wall::None});
    }
    for (int i = 0; i < 6; ++i) {
        const float angle = random.Uniform(0.0f, 2.0f * Pi);
        const float distance = random.Uniform(20.0f, 45.0f);
        placements.push_back(
            {std::cos(angle) * distance, 12.0f + std::sin(angle) * distance, random.Uniform(0.8f, 1.6f), Wall::None});
    }
    return placements;
}

std::vector<Triangle> ShapeRock(const std::vector<Triangle>& sphere, const Placement& place, Random& random)
{
    Vec3 cuts[Cuts];
    float offsets[Cuts];
    for (int i = 0; i < Cuts; ++i) {
        cuts[i] = Normalized({random.Uniform(-1.0f, 1.0f), random.Uniform(-1.0f, 1.0f), random.Uniform(-0.3f, 1.0f)});
        offsets[i] = random.Uniform(0.4f, 0.8f);
    }
    const float angle = random.Uniform(0.0f, 2.0f * Pi);
    const Vec3 scale{place.size * random.Uniform(1.1f, 1.7f), place.size * random.Uniform(0.8f, 1.2f),
                     place.size * random.Uniform(0.6f, 0.95f)};
    const float ground = TerrainHeight(place.x, place.y);

    std::vector<Triangle> rock = sphere;
    for (Triangle& triangle : rock) {
        for (Vec3& p : triangle) {
            for (int i = 0; i < Cuts; ++i) {
                const float reach = Dot(p, cuts[i]);
                if (reach > offsets[i]) {
                    p = p - cuts[i] * (reach - offsets[i]);
                }
            }
            const Vec3 scaled{p.x * scale.x, p.y * scale.y, p.z * scale.z};
            p = {place.x + scaled.x * std::cos(angle) - scaled.y * std::sin(angle),
                 place.y + scaled.x * std::sin(angle) + scaled.y * std::cos(angle),
                 ground - 0.25f * scale.z + scaled.z};
        }
    }

    if (place.wall != Wall::None) {
        // Line the rock's waterline face up with the wall's plane.
        float reach = place.wall == Wall::Left ? -1e9f : 1e9f;
        for (const Triangle& triangle : rock) {
            for (const Vec3& p : triangle) {
                if (p.z < WaterlineReach) {
                    continue;
                }
                reach = place.wall == Wall::Left ? std::max(reach, p.x)
                                                 : std::min(reach, place.wall == Wall::Right ? p.x : p.y);
            }
        }
        Vec3 shift;
        if (place.wall == Wall::Left) {
            shift.x = -WallX + Overlap - reach;
        } else if (place.wall == Wall::Right) {
            shift.x = WallX - Overlap - reach;
        } else {
            shift.y = FarWallY - Overlap - reach;
        }
        for (Triangle& triangle : rock) {
            for (Vec3& p : triangle) {
                p = p + shift;
            }
        }
    }
    return rock;
}

Colour RockColour(float u, float v)
{
    const float tone = Fbm(u * 4.0f, v * 4.0f, 81u, 4, 4);
    Colour colour = Mix(Colour{0.60f, 0.50f, 0.42f}, Colour{0.78f, 0.60f, 0.44f}, SmoothStep(0.35f, 0.65f, tone));
    const float strata = std::sin(2.0f * Pi * (v * 7.0f + 1.5f * Fbm(u * 2.0f, v * 2.0f, 82u, 3, 2)));
    const CellDistances cracks = Cells(u * 5.0f, v * 5.0f, 83u, 5);
    const float crack = 1.0f - SmoothStep(0.02f, 0.07f, cracks.second - cracks.nearest);
    const float grain = HashUnit(static_cast<int>(u * 256.0f), static_cast<int>(v * 256.0f), 84u);
    const float lichen = SmoothStep(0.62f, 0.72f, Fbm(u * 6.0f, v * 6.0f, 85u, 3, 6));
    colour = Mix(colour, Colour{0.58f, 0.58f, 0.50f}, lichen * 0.5f);
    return Scaled(colour, (0.95f + 0.06f * strata + 0.08f * (grain - 0.5f)) * (1.0f - 0.45f * crack));
}

// The texture is projected along the axis the face looks down most.
Vertex RockCorner(Vec3 p, Vec3 normal)
{
    Vertex corner;
    corner.position = p;
    corner.normal = normal;
    if (std::fabs(normal.z) >= std::fabs(normal.x) && std::fabs(normal.z) >= std::fabs(normal.y)) {
        corner.u = p.x / RockRepeat;
        corner.v = p.y / RockRepeat;
    } else if (std::fabs(normal.x) >= std::fabs(normal.y)) {
        corner.u = p.y / RockRepeat;
        corner.v = p.z / RockRepeat;
    } else {
        corner.u = p.x / RockRepeat;
        corner.v = p.z / RockRepeat;
    }
    return corner;
}

void AddStoneFace(Mesh& mesh, std::array<Vec3, 4> corners, Vec3 normal)
{
    if (Dot(Cross(corners[1] - corners[0], corners[2] - corners[0]), normal) < 0.0f) {
        std::swap(corners[1], corners[3]);
    }
    mesh.AddQuad(RockCorner(corners[0], normal), RockCorner(corners[1], normal), RockCorner(corners[2], normal),
                 RockCorner(corners[3], normal));
}

// A block from low to high without its bottom, which lies in the sand.
void AddStone(Mesh& mesh, Vec3 low, Vec3 high)
{
    const float x[2] = {low.x, high.x};
    const float y[2] = {low.y, high.y};
    AddStoneFace(mesh, {Vec3{x[0], y[0], high.z}, {x[1], y[0], high.z}, {x[1], y[1], high.z}, {x[0], y[1], high.z}},
                 {0.0f, 0.0f, 1.0f});
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        AddStoneFace(
            mesh,
            {Vec3{x[side], y[0], low.z}, {x[side], y[1], low.z}, {x[side], y[1], high.z}, {x[side], y[0], high.z}},
            {sign, 0.0f, 0.0f});
        AddStoneFace(
            mesh,
            {Vec3{x[0], y[side], low.z}, {x[1], y[side], low.z}, {x[1], y[side], high.z}, {x[0], y[side], high.z}},
            {0.0f, sign, 0.0f});
    }
}

// Stones of uneven length and height from start to end along one axis.
template <typename PlaceStone> void AddStoneRow(float start, float end, Random& random, PlaceStone place)
{
    for (float from = start; from < end;) {
        const float to = std::min(end, from + random.Uniform(0.8f, 1.3f));
        place(from, to, RimTop + random.Uniform(-RimTopVariation, RimTopVariation));
        from = to + RimJoint;
    }
}

void AddRim(Mesh& mesh)
{
    Random random(73u);
    constexpr float inner = WallX - Overlap;
    constexpr float farInner = FarWallY - Overlap;
    AddStoneRow(SideWallStart, farInner, random, [&mesh](float from, float to, float top) {
        AddStone(mesh, {-inner - RimWidth, from, RimBottom}, {-inner, to, top});
    });
    AddStoneRow(SideWallStart, farInner, random, [&mesh](float from, float to, float top) {
        AddStone(mesh, {inner, from, RimBottom}, {inner + RimWidth, to, top});
    });
    AddStoneRow(-inner - RimWidth, inner + RimWidth, random, [&mesh](float from, float to, float top) {
        AddStone(mesh, {from, farInner, RimBottom}, {to, farInner + RimWidth, top});
    });
}

} // namespace

void WriteRockTexture(const std::string& folder)
{
    Image::Painted(256, 256, RockColour).WritePng(folder + "/rock.png");
}

void AddRocks(Mesh& mesh, Detail detail)
{
    mesh.DefineMaterial("Rock", "rock.png");
    mesh.UseMaterial("Rock");

    const std::vector<Triangle> sphere = Icosphere(detail);
    Random random(72u);
    for (const Placement& place : Placements()) {
        for (const Triangle& triangle : ShapeRock(sphere, place, random)) {
            // Faces buried in the sand are never seen, nor, through the
            // water's tint, those deep under it.
            bool buried = true;
            for (const Vec3& p : triangle) {
                buried = buried && (p.z < TerrainHeight(p.x, p.y) - 0.02f || p.z < DeepUnderWater);
            }
            const Vec3 normal = Normalized(Cross(triangle[1] - triangle[0], triangle[2] - triangle[0]));
            if (buried || Length(normal) == 0.0f) {
                continue;
            }
            mesh.AddTriangle(RockCorner(triangle[0], normal), RockCorner(triangle[1], normal),
                             RockCorner(triangle[2], normal));
        }
    }
    AddRim(mesh);
}
