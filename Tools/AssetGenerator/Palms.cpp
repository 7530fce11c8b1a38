#include "Palms.h"

#include "Detail.h"
#include "Image.h"
#include "Noise.h"
#include "Shapes.h"
#include "Terrain.h"
#include "Undergrowth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int CoconutsPerPalm = 2;
// World units of trunk per repeat of the bark texture.
constexpr float BarkRepeat = 0.9f;
// How far below the ground a trunk starts, so that no gap shows on a slope.
constexpr float Footing = 0.3f; // world units

// How finely a palm is cut into faces.
struct PalmPieces {
    int trunkSides;
    int trunkRings;
    int frondSegments;
    int coconutRings;
    int coconutSegments;
};

PalmPieces PiecesAt(Detail detail)
{
    // The fronds keep their fold along the rib and one bend, which is what
    // the water's mirror image shows of them.
    return detail == Detail::Full ? PalmPieces{6, 7, 3, 3, 4} : PalmPieces{4, 3, 2, 2, 3};
}

struct Palm {
    Vec3 base;
    float height; // world units from the ground to the crown
    Vec3 lean;    // horizontal offset of the crown from the base, world units
    int fronds;
    float frondLength; // world units
};

// Palms on the side banks lean out over the water, as palms by a lagoon do; the
// ones at the far end stand behind the far wall. None stands in the water.
std::vector<Palm> Palms()
{
    Random random(91u);
    const struct {
        float x, y;
    } spots[] = {{-12.6f, -2.0f}, {-13.8f, 3.5f}, {-12.4f, 8.6f}, {12.7f, -0.5f}, {13.5f, 5.2f},
                 {12.5f, 10.0f},  {-7.0f, 14.2f}, {-2.2f, 15.6f}, {3.2f, 14.6f},  {8.0f, 15.2f},
                 {-12.0f, 17.5f}, {12.5f, 18.2f}, {0.5f, 21.0f},  {-19.0f, 6.0f}, {19.5f, 9.5f}};
    std::vector<Palm> palms;
    for (const auto& spot : spots) {
        Palm palm;
        palm.base = {spot.x, spot.y, TerrainHeight(spot.x, spot.y) - Footing};
        palm.height = random.Uniform(4.6f, 6.8f);
        const bool sideBank = std::fabs(spot.x) > 11.0f && spot.y < 13.0f;
        const float towardsWater = sideBank ? -std::copysign(1.0f, spot.x) : 0.0f;
        palm.lean = {towardsWater * random.Uniform(0.8f, 1.8f) + random.Uniform(-0.5f, 0.5f),
                     (sideBank ? 0.0f : -random.Uniform(0.3f, 1.2f)) + random.Uniform(-0.4f, 0.4f), 0.0f};
        palm.fronds = 7 + static_cast<int>(random.Uniform(0.0f, 3.0f));
        palm.frondLength = palm.height * random.Uniform(0.48f, 0.58f);
        palms.push_back(palm);
    }
    return palms;
}

// The trunk's centre line at t from 0 (the foot) to 1 (the crown); it bends
// gradually, the lean growing with the square of the height.
Vec3 TrunkPoint(const Palm& palm, float t)
{
    return palm.base + palm.lean * (t * t) + Vec3{0.0f, 0.0f, (palm.height + Footing) * t};
}

void AddTrunk(Mesh& mesh, const Palm& palm, const PalmPieces& pieces)
{
    std::vector<Ring> rings;
    float length = 0.0f;
    for (int i = 0; i <= pieces.trunkRings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces.trunkRings);
        Ring ring;
        ring.centre = TrunkPoint(palm, t);
        if (i > 0) {
            length += Length(ring.centre - rings.back().centre);
        }
        const Vec3 direction =
            TrunkPoint(palm, std::min(t + 0.05f, 1.0f)) - TrunkPoint(palm, std::max(t - 0.05f, 0.0f));
        RingBasis(direction, {1.0f, 0.0f, 0.0f}, ring.side, ring.up);
        // Slender, with a flared foot.
        ring.radius = 0.16f + 0.07f * (1.0f - t) + 0.12f * std::exp(-t * 14.0f);
        ring.t = length / BarkRepeat;
        rings.push_back(ring);
    }
    TubeStyle style;
    style.sides = pieces.trunkSides;
    AddTube(mesh, rings, style);
}

void AddFrond(Mesh& mesh, int segments, Vec3 crown, float azimuth, float length, float rise, float droop)
{
    const Vec3 out{std::cos(azimuth), std::sin(azimuth), 0.0f};
    const Vec3 across = Normalized(Cross(out, {0.0f, 0.0f, 1.0f}));
    const float width = length * 0.4f;
    Grid grid;
    grid.columns = 3;
    grid.rows = segments + 1;
    grid.doubleSided = true;
    for (int row = 0; row <= segments; ++row) {
        const float t = static_cast<float>(row) / static_cast<float>(segments);
        const Vec3 spine = crown + out * (length * t) + Vec3{0.0f, 0.0f, length * (rise * t - droop * t * t)};
        // The leaflets hang from the rib: the frond is folded like a roof.
        const float halfWidth = width * (row == 0 ? 0.15f : 0.5f);
        const Vec3 hang{0.0f, 0.0f, -0.3f * halfWidth};
        grid.points.push_back({spine - across * halfWidth + hang, 0.0f, t, {}});
        grid.points.push_back({spine, 0.5f, t, {}});
        grid.points.push_back({spine + across * halfWidth + hang, 1.0f, t, {}});
    }
    AddGrid(mesh, grid);
}

Colour BarkColour(float u, float v)
{
    // Staggered leaf-base scars, four rings of them per repeat, three around.
    const float row = v * 4.0f;
    const float shift = std::fmod(std::floor(row), 2.0f) * 0.5f;
    const float across = std::fabs(std::fmod(u * 3.0f + shift, 1.0f) - 0.5f) * 2.0f;
    const float within = row - std::floor(row);
    const float scar = SmoothStep(0.0f, 0.25f, within - across * 0.3f);
    const float fibre = Fbm(u * 24.0f, v * 6.0f, 101u, 3, 6);
    const Colour colour = Mix(Colour{0.36f, 0.29f, 0.22f}, Colour{0.62f, 0.54f, 0.44f}, scar);
    return Scaled(colour, 0.85f + 0.3f * (fibre - 0.5f));
}

Colour CoconutColour(float u, float v)
{
    const float fibre = Fbm(u * 8.0f, v * 32.0f, 102u, 3, 8);
    return Scaled(Colour{0.50f, 0.36f, 0.16f}, 0.8f + 0.4f * fibre);
}

// A frond seen flat: the rib up the middle (u = 0.5) from the stalk (v = 0) to
// the tip (v = 1), leaflets slanting towards the tip on either side, longest
// in the middle of the frond. Everything between the leaflets is transparent.
Colour FrondColour(float u, float v)
{
    constexpr float Slant = 0.18f;
    constexpr float LeafletsPerSide = 24.0f;
    const float offset = u - 0.5f;
    const float out = std::fabs(offset) * 2.0f;
    const float side = offset < 0.0f ? 0.0f : 0.5f;

    const float ribWidth = 0.035f * (1.0f - 0.7f * v);
    if (out < ribWidth && v < 0.99f) {
        return Colour{0.58f, 0.52f, 0.28f, 1.0f};
    }
    const float attach = v - Slant * out;
    const float position = attach * LeafletsPerSide + side;
    const int leaflet = static_cast<int>(std::floor(position));
    const float within = position - std::floor(position);
    const float variety = HashUnit(leaflet, static_cast<int>(side * 2.0f), 103u);
    const float reach =
        SmoothStep(0.08f, 0.25f, attach) * (1.0f - 0.75f * SmoothStep(0.5f, 1.0f, attach)) * (0.85f + 0.15f * variety);
    if (reach <= 0.0f || out >= reach) {
        return Colour{0.30f, 0.45f, 0.15f, 0.0f};
    }
    const float along = out / reach;
    const float halfWidth = 0.42f * std::sqrt(1.0f - along * along);
    // Soft over about one texel, so the alpha test cuts a smooth edge.
    const float alpha = Clamp01((halfWidth - std::fabs(within - 0.5f)) / 0.08f + 0.5f);
    Colour colour = Mix(Colour{0.20f, 0.40f, 0.11f}, Colour{0.44f, 0.58f, 0.20f}, variety);
    if (variety > 0.94f) {
        colour = Colour{0.62f, 0.50f, 0.26f};
    }
    colour = Scaled(colour, (0.8f + 0.25f * along) * (std::fabs(within - 0.5f) < 0.05f ? 1.12f : 1.0f));
    colour.a = alpha;
    return colour;
}

void WriteTextures(const std::string& folder)
{
    Image::Painted(128, 256, BarkColour).WritePng(folder + "/bark.png");

    Image::Painted(64, 64, CoconutColour).WritePng(folder + "/coconut.png");

    Image frond = Image::Painted(256, 512, FrondColour);
    frond.SpreadColourIntoTransparent();
    frond.WritePng(folder + "/frond.png");
}

void WriteTrees(const std::string& folder, Detail detail)
{
    const PalmPieces pieces = PiecesAt(detail);
    Mesh mesh;
    mesh.DefineMaterial("Bark", "bark.png");
    mesh.DefineMaterial("Coconut", "coconut.png");
    mesh.DefineMaterial("Frond", "frond.png");

    Random random(93u);
    for (const Palm& palm : Palms()) {
        mesh.UseMaterial("Bark");
        AddTrunk(mesh, palm, pieces);

        const Vec3 crown = TrunkPoint(palm, 1.0f);
        mesh.UseMaterial("Coconut");
        for (int i = 0; i < CoconutsPerPalm; ++i) {
            const float angle = random.Uniform(0.0f, 2.0f * Pi);
            Ellipsoid nut;
            nut.centre = crown + Vec3{std::cos(angle) * 0.2f, std::sin(angle) * 0.2f, -0.25f};
            nut.radii = {0.13f, 0.13f, 0.15f};
            nut.rings = pieces.coconutRings;
            nut.segments = pieces.coconutSegments;
            AddEllipsoid(mesh, nut, {});
        }

        mesh.UseMaterial("Frond");
        const float start = random.Uniform(0.0f, 2.0f * Pi);
        for (int i = 0; i < palm.fronds; ++i) {
            const float azimuth = start + 2.0f * Pi * static_cast<float>(i) / static_cast<float>(palm.fronds) +
                                  random.Uniform(-0.2f, 0.2f);
            // Alternate young fronds reaching up with old ones hanging down.
            const bool young = i % 2 == 0;
            AddFrond(mesh, pieces.frondSegments, crown, azimuth, palm.frondLength * random.Uniform(0.85f, 1.1f),
                     young ? random.Uniform(0.45f, 0.7f) : random.Uniform(0.1f, 0.3f),
                     young ? random.Uniform(0.6f, 0.8f) : random.Uniform(0.8f, 1.0f));
        }
    }

    AddUndergrowth(mesh, detail);
    mesh.Write(folder, ModelName("trees", detail));
}

} // namespace

void WritePalms(const std::string& resources)
{
    const std::string folder = resources + "/Oasis";
    WriteTextures(folder);
    WriteUndergrowthTextures(folder);
    for (Detail detail : {Detail::Full, Detail::Low}) {
        WriteTrees(folder, detail);
    }
}
