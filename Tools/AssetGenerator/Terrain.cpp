#include "Terrain.h"

#include "Detail.h"
#include "Image.h"
#include "Noise.h"
#include "Rocks.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// The lagoon: the field between the walls, open towards the player. Its shore
// runs along the walls' inner faces and the far wall.
constexpr float LagoonHalfWidth = 10.0f; // world units
constexpr float LagoonFarEnd = 12.0f;    // world units
constexpr float LagoonNearEnd = -18.0f;  // world units, inside the water plane's reach
constexpr float LagoonFloor = -1.8f;     // world units below the water
constexpr float ShoreDepth = -0.05f;     // height at the shore line, world units
// Beyond this radius the grid is drawn in towards the centre, so that the ground
// ends inside the sky dome (radius 150) whatever the grid's corners.
constexpr float FarRadius = 90.0f; // world units
constexpr float EdgeReach = 55.0f; // world units at most beyond FarRadius

// The refraction image clips away all ground above the water, and the waves
// shift where the water samples that image: along the shore they would show
// what lies behind the beach there, nothing. So the ground by the shore is laid
// a second time just under the water, flat where the beach rises above it. It
// has a texture of its own, a small one: it is only ever seen through the waves.
constexpr float UnderlayDrop = 0.03f; // world units under the water, and under the ground it copies
constexpr float UnderlayReach = 0.4f; // world units: cells whose lowest corner is higher are left out

// World units per repeat of the sand textures.
constexpr float SandRepeat = 5.0f;
// Cells whose corners all lie below this height use wet sand: the lagoon floor
// and a dark band along the waterline, where the grid runs along the shore.
constexpr float WetBelow = 0.3f; // world units

// The height profile across the shore by distance d from the shore line.
float ShoreProfile(float d)
{
    if (d < 0.0f) {
        return ShoreDepth + (LagoonFloor - ShoreDepth) * (1.0f - std::exp(d / 1.6f));
    }
    // A flat beach first, then the bank rising behind it.
    return ShoreDepth + 0.45f * d / (1.0f + 0.5f * d) + 1.1f * SmoothStep(0.7f, 2.5f, d);
}

// The lower detail's grid takes steps this many times longer; its lines still
// start on the shore, so the shore line stays where it is.
constexpr float LowDetailCoarseness = 2.0f;

// Grid lines from -reachBelow to reachAbove, dense where the shore needs them,
// each step coarseness times what spacing gives.
std::vector<float> GridLines(float start, float reachBelow, float reachAbove, float (*spacing)(float), float coarseness)
{
    std::vector<float> below;
    for (float c = start; c > -reachBelow; c -= spacing(c) * coarseness) {
        below.push_back(c);
    }
    std::vector<float> lines(below.rbegin(), below.rend());
    lines.insert(lines.begin(), -reachBelow);
    for (float c = start + spacing(start) * coarseness; c < reachAbove; c += spacing(c) * coarseness) {
        lines.push_back(c);
    }
    lines.push_back(reachAbove);
    return lines;
}

// Fine steps where the shore rises along the walls, coarse ones under the
// smooth lagoon floor, and steps growing with the distance beyond.
float SpacingAcross(float x)
{
    const float a = std::fabs(x);
    if (a < 8.0f) {
        return 2.5f;
    }
    if (a < 12.5f) {
        return 0.5f;
    }
    return a < 20.0f ? 1.2f : 1.2f + 0.5f * (a - 20.0f);
}

float SpacingAlong(float y)
{
    if (y < -20.0f) {
        return 2.0f + 0.5f * (-20.0f - y);
    }
    if (y < 9.0f) {
        return 2.0f;
    }
    if (y < 15.0f) {
        return 0.5f;
    }
    return y < 30.0f ? 1.2f : 1.2f + 0.5f * (y - 30.0f);
}

// Draws points beyond FarRadius in along their own direction, strictly
// increasing with the distance so that no cell of the grid folds over.
float DrawnInRadius(float radius)
{
    if (radius <= FarRadius) {
        return radius;
    }
    return FarRadius + EdgeReach * (1.0f - std::exp(-(radius - FarRadius) / EdgeReach));
}

Colour SandColour(float u, float v)
{
    // Wind ripples: wavy crests across the texture, warped by noise.
    const float warp = Fbm(u * 3.0f, v * 3.0f, 31u, 3, 3);
    const float ripple = std::sin(2.0f * Pi * (v * 32.0f + warp * 3.0f + u * 2.0f));
    const float patches = Fbm(u * 4.0f, v * 4.0f, 32u, 4, 4);
    const float grain = HashUnit(static_cast<int>(u * 512.0f), static_cast<int>(v * 512.0f), 33u);
    const float shade = 0.93f + 0.02f * ripple + 0.08f * (patches - 0.5f) + 0.08f * (grain - 0.5f);
    const Colour sand = Mix(Colour{0.97f, 0.86f, 0.66f}, Colour{0.94f, 0.80f, 0.58f}, SmoothStep(0.4f, 0.7f, patches));
    return Scaled(sand, shade);
}

Colour WetSandColour(float u, float v)
{
    const float patches = Fbm(u * 4.0f, v * 4.0f, 41u, 4, 4);
    const float grain = HashUnit(static_cast<int>(u * 512.0f), static_cast<int>(v * 512.0f), 42u);
    const CellDistances pebbles = Cells(u * 24.0f, v * 24.0f, 43u, 24);
    Colour colour = Mix(Colour{0.82f, 0.72f, 0.52f}, Colour{0.66f, 0.64f, 0.46f}, SmoothStep(0.62f, 0.78f, patches));
    colour = Scaled(colour, 0.94f + 0.08f * (grain - 0.5f));
    // A few small pebbles and shells.
    const float pebble = 1.0f - SmoothStep(0.08f, 0.14f, pebbles.nearest);
    const float which = HashUnit(static_cast<int>(u * 24.0f), static_cast<int>(v * 24.0f), 44u);
    if (which > 0.8f) {
        colour = Mix(colour, which > 0.93f ? Colour{0.95f, 0.93f, 0.88f} : Colour{0.52f, 0.48f, 0.44f}, pebble);
    }
    return colour;
}

float DuneHeight(float x, float y, float d)
{
    const float amplitude = SmoothStep(2.5f, 30.0f, d) * 5.0f;
    // Ridged noise, stretched across the wind, makes crests rather than hills.
    const float n = Fbm(x / 22.0f, y / 12.0f, 51u, 4);
    const float ridge = 1.0f - std::fabs(2.0f * n - 1.0f);
    const float rise = std::max(0.0f, d - 3.0f) * 0.06f;
    const float radius = std::sqrt(x * x + y * y);
    const float horizon = SmoothStep(70.0f, 140.0f, radius) * 14.0f * (0.6f + 0.8f * Fbm(x / 30.0f, y / 30.0f, 52u, 3));
    return amplitude * ridge * ridge + rise + horizon;
}

// The cells of the ground that rise above the water near the shore, lowered to
// UnderlayDrop under the water (under the ground itself where that is lower).
// Cells wholly under the water are in the refraction image already.
void AddShoreUnderlay(Mesh& mesh, const Grid& ground)
{
    const auto heightAt = [&ground](int column, int row) {
        return ground.points[static_cast<size_t>(row) * ground.columns + column].position.z;
    };
    Grid underlay = ground;
    for (Vertex& point : underlay.points) {
        point.position.z = std::min(point.position.z, 0.0f) - UnderlayDrop;
    }
    underlay.cellMaterial = [](int, int) { return std::string("Underlay"); };
    underlay.cellIncluded = [&heightAt](int column, int row) {
        const float corners[] = {heightAt(column, row), heightAt(column + 1, row), heightAt(column, row + 1),
                                 heightAt(column + 1, row + 1)};
        return *std::max_element(std::begin(corners), std::end(corners)) > 0.0f &&
               *std::min_element(std::begin(corners), std::end(corners)) < UnderlayReach;
    };
    AddGrid(mesh, underlay);
}

} // namespace

float LagoonDistance(float x, float y)
{
    const float centreY = (LagoonFarEnd + LagoonNearEnd) * 0.5f;
    const float halfLength = (LagoonFarEnd - LagoonNearEnd) * 0.5f;
    const float qx = std::fabs(x) - LagoonHalfWidth;
    const float qy = std::fabs(y - centreY) - halfLength;
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f);
}

float TerrainHeight(float x, float y)
{
    const float d = LagoonDistance(x, y);
    float height = ShoreProfile(d);
    if (d > 0.0f) {
        height += DuneHeight(x, y, d);
    } else {
        // Gentle undulation of the lagoon floor, fading out towards the shore.
        height += 0.15f * (Fbm(x / 4.0f, y / 4.0f, 53u, 3) - 0.5f) * SmoothStep(0.0f, -2.0f, d);
    }
    return height;
}

namespace {

void WriteGround(const std::string& folder, Detail detail)
{
    Mesh mesh;
    mesh.DefineMaterial("Sand", "sand.png");
    mesh.DefineMaterial("WetSand", "wetsand.png");
    mesh.DefineMaterial("Underlay", "underlay.png");

    const float coarseness = detail == Detail::Full ? 1.0f : LowDetailCoarseness;
    const std::vector<float> xs = GridLines(0.0f, 125.0f, 125.0f, SpacingAcross, coarseness);
    const std::vector<float> ys = GridLines(LagoonFarEnd, 110.0f, 135.0f, SpacingAlong, coarseness);
    Grid grid;
    grid.columns = static_cast<int>(xs.size());
    grid.rows = static_cast<int>(ys.size());
    for (float y : ys) {
        for (float x : xs) {
            const float radius = std::sqrt(x * x + y * y);
            const float pull = radius > 0.0f ? DrawnInRadius(radius) / radius : 1.0f;
            const float px = x * pull;
            const float py = y * pull;
            grid.points.push_back({{px, py, TerrainHeight(px, py)}, px / SandRepeat, py / SandRepeat, {}});
        }
    }
    grid.cellMaterial = [&](int column, int row) {
        const auto z = [&](int c, int r) { return grid.points[static_cast<size_t>(r) * grid.columns + c].position.z; };
        const float highest = std::max(std::max(z(column, row), z(column + 1, row)),
                                       std::max(z(column, row + 1), z(column + 1, row + 1)));
        return std::string(highest < WetBelow ? "WetSand" : "Sand");
    };
    AddGrid(mesh, grid);
    AddShoreUnderlay(mesh, grid);

    AddRocks(mesh, detail);
    mesh.Write(folder, ModelName("terrain", detail));
}

} // namespace

void WriteTerrain(const std::string& resources)
{
    const std::string folder = resources + "/Oasis";
    Image::Painted(512, 512, SandColour).WritePng(folder + "/sand.png");
    Image::Painted(512, 512, WetSandColour).WritePng(folder + "/wetsand.png");
    Image::Painted(128, 128, WetSandColour).WritePng(folder + "/underlay.png");
    WriteRockTexture(folder);
    for (Detail detail : {Detail::Full, Detail::Low}) {
        WriteGround(folder, detail);
    }
}
