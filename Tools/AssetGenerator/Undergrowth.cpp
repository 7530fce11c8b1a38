#include "Undergrowth.h"

#include "Image.h"
#include "Noise.h"
#include "Terrain.h"

#include <cmath>
#include <vector>

namespace {

constexpr int TuftCount = 46;
constexpr int BushCount = 22;
constexpr int CardsPerPlant = 3;
// The lower detail leaves the grass tufts out and crosses two cards a bush.
constexpr int LowDetailTuftCards = 0;
constexpr int LowDetailBushCards = 2;
// How far beyond the shore line plants grow, in world units: never in the
// water, and thinning out towards the dunes.
constexpr float NearestToWater = 0.7f;
constexpr float FarthestFromWater = 8.0f;
// Plants start a little below the ground so that no gap shows on a slope.
constexpr float Rooting = 0.05f; // world units

struct Blade {
    float foot;
    float lean;
    float height;
    float width;
    float shade;
};

struct Leaf {
    float x;
    float y;
    float angle;
    float length;
    float width;
    float shade;
};

Colour GrassColour(const std::vector<Blade>& blades, float u, float v)
{
    for (const Blade& blade : blades) {
        if (v >= blade.height) {
            continue;
        }
        const float rise = v / blade.height;
        const float centre = blade.foot + blade.lean * rise * rise;
        const float halfWidth = blade.width * (1.0f - rise);
        const float distance = std::fabs(u - centre);
        if (distance < halfWidth) {
            const Colour tip = Mix(Colour{0.58f, 0.62f, 0.26f}, Colour{0.78f, 0.72f, 0.40f}, blade.shade);
            Colour colour = Mix(Colour{0.28f, 0.38f, 0.14f}, tip, rise);
            colour.a = Clamp01((halfWidth - distance) / 0.006f + 0.3f);
            return colour;
        }
    }
    return Colour{0.50f, 0.55f, 0.25f, 0.0f};
}

// The topmost leaf under (u, v); leaves painted later lie on top.
Colour BushColour(const std::vector<Leaf>& leaves, float u, float v)
{
    for (auto leaf = leaves.rbegin(); leaf != leaves.rend(); ++leaf) {
        const float dx = u - leaf->x;
        const float dy = v - leaf->y;
        const float along = (dx * std::cos(leaf->angle) + dy * std::sin(leaf->angle)) / leaf->length;
        const float across = (-dx * std::sin(leaf->angle) + dy * std::cos(leaf->angle)) / leaf->width;
        const float inside = along * along + across * across;
        if (inside < 1.0f) {
            // Darker inside the bush, lighter where the sun reaches the top.
            const Colour deep{0.16f, 0.30f, 0.10f};
            const Colour sunlit{0.42f, 0.58f, 0.20f};
            Colour colour = Mix(deep, sunlit, Clamp01(leaf->shade * 0.6f + leaf->y * 0.6f));
            colour = Scaled(colour, 0.85f + 0.15f * (1.0f - std::fabs(across)));
            colour.a = Clamp01((1.0f - inside) * 8.0f);
            return colour;
        }
    }
    return Colour{0.25f, 0.40f, 0.14f, 0.0f};
}

} // namespace

void WriteUndergrowthTextures(const std::string& folder)
{
    Random random(104u);
    std::vector<Blade> blades;
    for (int i = 0; i < 40; ++i) {
        const float foot = random.Uniform(0.15f, 0.85f);
        blades.push_back({foot, (foot - 0.5f) * random.Uniform(0.4f, 1.0f) + random.Uniform(-0.1f, 0.1f),
                          random.Uniform(0.5f, 0.98f), random.Uniform(0.012f, 0.025f), random.Uniform(0.0f, 1.0f)});
    }
    Image grass = Image::Painted(256, 128, [&](float u, float v) { return GrassColour(blades, u, v); });
    grass.SpreadColourIntoTransparent();
    grass.WritePng(folder + "/grass.png");

    // Leaves scattered over a dome, wide at the foot and round at the top.
    std::vector<Leaf> leaves;
    while (leaves.size() < 260) {
        const float x = random.Uniform(0.08f, 0.92f);
        const float y = random.Uniform(0.04f, 0.9f);
        const float ex = (x - 0.5f) / 0.42f;
        const float ey = (y - 0.3f) / 0.6f;
        if (ex * ex + ey * ey < 1.0f) {
            leaves.push_back({x, y, random.Uniform(0.0f, Pi), random.Uniform(0.035f, 0.06f),
                              random.Uniform(0.015f, 0.025f), random.Uniform(0.0f, 1.0f)});
        }
    }
    Image bush = Image::Painted(256, 256, [&](float u, float v) { return BushColour(leaves, u, v); });
    bush.SpreadColourIntoTransparent();
    bush.WritePng(folder + "/bush.png");
}

namespace {

// Upright cards crossing at the foot, texture bottom at the ground. Thin
// leaves let light through, so both sides are lit mostly as if they faced the
// sky, leaning only a little towards their own side.
void AddCrossedCards(Mesh& mesh, int cards, Vec3 foot, float width, float height, float turn)
{
    const Vec3 up{0.0f, 0.0f, 1.0f};
    const Vec3 top{0.0f, 0.0f, height};
    for (int card = 0; card < cards; ++card) {
        const float angle = turn + Pi * static_cast<float>(card) / static_cast<float>(cards);
        const Vec3 half = Vec3{std::cos(angle), std::sin(angle), 0.0f} * (width * 0.5f);
        const Vec3 facing = Normalized(Cross(half, top));
        for (const float side : {1.0f, -1.0f}) {
            const Vec3 normal = Normalized(up + facing * (0.35f * side));
            const Vertex a{foot - half, 0.0f, 0.0f, normal};
            const Vertex b{foot + half, 1.0f, 0.0f, normal};
            const Vertex c{foot + half + top, 1.0f, 1.0f, normal};
            const Vertex d{foot - half + top, 0.0f, 1.0f, normal};
            if (side > 0.0f) {
                mesh.AddQuad(a, b, c, d);
            } else {
                mesh.AddQuad(b, a, d, c);
            }
        }
    }
}

// Places count plants of the given number of cards on the banks; size gives
// each one's width and height. With no cards the plants' random numbers are
// still drawn, so that the plants scattered after them keep their places.
void Scatter(Mesh& mesh, Random& random, int count, int cards, float smallest, float largest, float heightPerWidth)
{
    for (int placed = 0; placed < count;) {
        const float x = random.Uniform(-20.0f, 20.0f);
        const float y = random.Uniform(-6.0f, 22.0f);
        const float d = LagoonDistance(x, y);
        if (d > NearestToWater && d < FarthestFromWater) {
            const float width = random.Uniform(smallest, largest);
            AddCrossedCards(mesh, cards, {x, y, TerrainHeight(x, y) - Rooting}, width, width * heightPerWidth,
                            random.Uniform(0.0f, Pi));
            ++placed;
        }
    }
}

} // namespace

void AddUndergrowth(Mesh& mesh, Detail detail)
{
    mesh.DefineMaterial("Grass", "grass.png");
    mesh.DefineMaterial("Bush", "bush.png");
    Random random(92u);
    mesh.UseMaterial("Grass");
    Scatter(mesh, random, TuftCount, detail == Detail::Full ? CardsPerPlant : LowDetailTuftCards, 0.8f, 1.4f, 0.65f);
    mesh.UseMaterial("Bush");
    Scatter(mesh, random, BushCount, detail == Detail::Full ? CardsPerPlant : LowDetailBushCards, 1.0f, 2.2f, 0.8f);
}
